// Duplicate grouping after a search walk in duplicates mode.
//
// The candidates are sorted by name (without regard to A-Z case) then size when *same
// name* is set, otherwise by size then name. A run of neighbours that agree with the
// run's head — equal names (same length, A-Z case ignored) when *same name* is set, equal
// sizes when *same size* is set — forms a group; a candidate that does not agree becomes
// the next head. Only groups of two or more exist; the rows are shown group after group,
// head first, members in sorted order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/SearchResultItem.h"

namespace qv {

using DuplicateCandidates = std::vector<std::unique_ptr<SearchResultItem>>;
using DuplicateGroup = std::vector<SearchResultItem*>;

// Sorts `candidates` in place and returns the groups (references into `candidates`).
// When a group cannot be allocated, grouping stops and the groups made so far are
// returned.
std::vector<DuplicateGroup> GroupDuplicates(DuplicateCandidates& candidates, uint32_t bits);

// True when the two names are equal ignoring the case of A-Z.
bool SameNameAscii(const std::string& a, const std::string& b);

}  // namespace qv

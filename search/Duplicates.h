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
#include <string_view>
#include <vector>

#include "search/ResultRows.h"

namespace qv {

// The groups in the order shown: `rows` holds the candidates' indices group after
// group; group g is rows[starts[g]] up to the next start (or the end).
struct DuplicateGroups {
  std::vector<uint32_t> rows;
  std::vector<uint32_t> starts;
};

// Groups the candidates (which keep their order). When memory runs out, grouping stops
// and the groups made so far are returned.
DuplicateGroups GroupDuplicates(const ResultRows& candidates, uint32_t bits);

// True when the two names are equal ignoring the case of A-Z.
bool SameNameAscii(std::string_view a, std::string_view b);

}  // namespace qv

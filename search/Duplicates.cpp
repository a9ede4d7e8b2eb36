/*
 * Sorts the candidates' indices by name and size, then collects runs of neighbours that agree into
 * DuplicateGroups. The index vector is stable-sorted, with the primary key chosen by the same-name
 * bit. One pass then compares each index with its run's head, appending head and members to rows
 * and each group's offset to starts. Running out of memory while sorting gives no groups; running
 * out during the pass keeps the groups finished so far.
 */
#include "search/Duplicates.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "platform/CodePage.h"
#include "search/SearchCriteria.h"

namespace qv {
namespace {

// Bytes are compared after FoldAscii; on a common prefix the shorter name sorts first, so "ab"
// comes before "ABC".
int CompareNameAscii(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = FoldAscii(uint8_t(a[i])), y = FoldAscii(uint8_t(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int CompareSize(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// The length test returns early for names of different lengths, before any byte is folded.
bool SameNameAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNameAscii(a, b) == 0;
}

DuplicateGroups GroupDuplicates(const ResultRows& candidates, uint32_t bits) {
  const bool byName = (bits & kDuplicatesSameName) != 0;
  const bool bySize = (bits & kDuplicatesSameSize) != 0;
  DuplicateGroups groups;
  std::vector<uint32_t> order;
  try {
    order.resize(candidates.Size());
    std::iota(order.begin(), order.end(), 0u);
    // Both keys always take part, so with only same size set, equal sizes are still ordered by
    // name. The stable sort keeps full ties in candidate order, which is the order members appear
    // within a group.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const int name = CompareNameAscii(candidates.Name(a), candidates.Name(b));
      const int size = CompareSize(candidates.Row(a).size, candidates.Row(b).size);
      const int first = byName ? name : size, second = byName ? size : name;
      return first != 0 ? first < 0 : second < 0;
    });
  } catch (const std::bad_alloc&) {
    return groups;
  }

  // A run of neighbours that agree with its head forms a group; one that does not
  // becomes the next head.
  try {
    size_t head = 0;
    bool open = false;  // the head's group has been started
    // With zero or one candidate the loop never runs and no group is made.
    for (size_t i = 1; i < order.size(); ++i) {
      const uint32_t h = order[head], c = order[i];
      const bool belongs = (!byName || SameNameAscii(candidates.Name(h), candidates.Name(c))) &&
                           (!bySize || candidates.Row(h).size == candidates.Row(c).size);
      // The head is pushed only once a second candidate agrees with it (open), so a lone candidate
      // never forms a group.
      if (!belongs) {
        head = i, open = false;
        continue;
      }
      if (!open) {
        groups.starts.push_back(uint32_t(groups.rows.size()));
        groups.rows.push_back(h);
        open = true;
      }
      groups.rows.push_back(c);
    }
  } catch (const std::bad_alloc&) {
    // The groups made so far are shown; a group left with its head alone is dropped.
    if (!groups.starts.empty() && groups.rows.size() - groups.starts.back() < 2) {
      groups.rows.resize(groups.starts.back());
      groups.starts.pop_back();
    }
  }
  return groups;
}

}  // namespace qv

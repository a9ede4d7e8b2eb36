#include "search/Duplicates.h"

#include <algorithm>
#include <new>

#include "platform/CodePage.h"
#include "search/SearchCriteria.h"

namespace qv {
namespace {

int CompareNameAscii(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = FoldAscii(uint8_t(a[i])), y = FoldAscii(uint8_t(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int CompareSize(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

bool SameNameAscii(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CompareNameAscii(a, b) == 0;
}

std::vector<DuplicateGroup> GroupDuplicates(DuplicateCandidates& candidates, uint32_t bits) {
  const bool byName = (bits & kDuplicatesSameName) != 0;
  const bool bySize = (bits & kDuplicatesSameSize) != 0;
  std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
    const int name = CompareNameAscii(a->item.m_name, b->item.m_name);
    const int size = CompareSize(a->item.m_size, b->item.m_size);
    const int first = byName ? name : size, second = byName ? size : name;
    return first != 0 ? first < 0 : second < 0;
  });

  std::vector<DuplicateGroup> groups;
  SearchResultItem* head = nullptr;
  DuplicateGroup* group = nullptr;  // the head's group, once it has one
  try {
    for (size_t i = 0; i < candidates.size(); ++i) {
      SearchResultItem* candidate = candidates[i].get();
      if (head == nullptr) {
        head = candidate;
        continue;
      }
      const bool belongs = (!byName || SameNameAscii(head->item.m_name, candidate->item.m_name)) &&
                           (!bySize || head->item.m_size == candidate->item.m_size);
      if (!belongs) {
        head = nullptr, group = nullptr;
        --i;  // the same candidate is examined again as the next head
        continue;
      }
      if (group == nullptr) {
        groups.push_back(DuplicateGroup{head});
        group = &groups.back();
      }
      group->push_back(candidate);
    }
  } catch (const std::bad_alloc&) {
    // The groups made so far are shown; a group left with its head alone is dropped.
    if (!groups.empty() && groups.back().size() < 2) groups.pop_back();
  }
  return groups;
}

}  // namespace qv

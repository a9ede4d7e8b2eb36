// SimilarMatcher: "similar words" reading of a part-of-name pattern.
//
// A name matches when some stretch of it lies within k edits of the pattern (insert,
// delete, substitute one character, or exchange two neighbours), k = m / 7 + 1 for a
// pattern of m characters. The matcher compares bytes as given: the caller folds the
// pattern before Prepare and each name before Match.
//
// Three rows of m + 1 counters are allocated by Prepare and reused for every name, so
// one matcher serves one thread at a time.
//
// A quick refusal first: cut into 2k + 1 pieces, the pattern keeps at least one piece
// whole in any stretch within k edits (an edit touches one piece, an exchange of
// neighbours at most two), so a name that holds none of the pieces cannot match. Most
// names of a search that finds little never reach the counters.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class SimilarMatcher {
 public:
  // Longest pattern Prepare accepts (far above any text the dialogs allow).
  static constexpr size_t kMaxPattern = 1u << 16;

  // Builds the rows for `text` from scratch; false when they cannot be allocated.
  bool Prepare(std::string_view text);
  bool Prepared() const { return m_rows != nullptr; }
  bool Match(std::string_view name);

  size_t Errors() const { return m_k; }

 private:
  std::string m_pattern;
  size_t m_m = 0;
  size_t m_k = 1;
  std::unique_ptr<int[]> m_rows;           // three rows of m + 1 counters, one block
  std::vector<std::string_view> m_pieces;  // into m_pattern; empty when m < 2k + 1
};

}  // namespace qv

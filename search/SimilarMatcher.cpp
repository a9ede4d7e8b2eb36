#include "search/SimilarMatcher.h"

#include <algorithm>
#include <new>

namespace qv {

bool SimilarMatcher::Prepare(std::string_view text) {
  m_rows.reset();
  text = text.substr(0, text.find('\0'));
  if (text.size() > kMaxPattern) return false;
  m_pattern.assign(text);
  m_m = m_pattern.size();
  m_k = m_m / 7 + 1;
  const size_t n = m_m + 1;
  m_rows.reset(new int[3 * n]());
  m_pieces.clear();
  const size_t pieces = 2 * m_k + 1;
  if (m_m >= pieces) {
    for (size_t i = 0, start = 0; i < pieces; ++i) {
      const size_t end = m_m * (i + 1) / pieces;
      m_pieces.push_back(std::string_view(m_pattern).substr(start, end - start));
      start = end;
    }
  }
  return true;
}

bool SimilarMatcher::Match(std::string_view name) {
  if (!m_rows) return false;
  name = name.substr(0, name.find('\0'));
  if (name.empty()) return false;
  if (!m_pieces.empty() &&
      std::none_of(m_pieces.begin(), m_pieces.end(),
                   [&](std::string_view piece) { return name.find(piece) != name.npos; }))
    return false;

  const size_t n = m_m + 1;
  // Row 0 starts as the cost of matching the first j pattern characters against
  // nothing; column 0 stays 0 in every row, so a match may begin at any name position.
  int* rows[3] = {m_rows.get(), m_rows.get() + n, m_rows.get() + 2 * n};
  for (size_t j = 0; j < n; ++j) rows[0][j] = int(j);
  for (int r = 1; r < 3; ++r) rows[r][0] = 0;
  int* prev2 = rows[2];
  int* prev = rows[0];
  int* cur = rows[1];
  const int k = int(m_k);
  const std::string_view p = m_pattern;

  for (size_t i = 0; i < name.size(); ++i) {
    const char t = name[i];
    for (size_t j = 1; j <= m_m; ++j) {
      int best = std::min(prev[j - 1] + (p[j - 1] == t ? 0 : 1), cur[j - 1] + 1);
      // The last column skips the deletion term: every position is tested anyway.
      if (j < m_m) best = std::min(best, prev[j] + 1);
      if (j > 1 && i > 0 && p[j - 1] == name[i - 1] && p[j - 2] == t)
        best = std::min(best, prev2[j - 2] + 1);
      cur[j] = best;
    }
    if (cur[m_m] <= k) return true;
    int* spare = prev2;
    prev2 = prev;
    prev = cur;
    cur = spare;
  }
  return false;
}

}  // namespace qv

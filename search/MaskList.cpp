#include "search/MaskList.h"

namespace qv {

MaskList::MaskList(std::string_view source, bool spaceSeparates)
    : m_source(source.substr(0, source.find('\0'))), m_spaceSeparates(spaceSeparates) {}

std::optional<std::string> MaskList::First() {
  m_pos = 0;
  return Next();
}

std::optional<std::string> MaskList::Next() {
  size_t end = m_pos;
  while (end < m_source.size() && !IsSeparator(m_source[end])) ++end;
  // The token is returned whole: a long mask (mask groups allow 4096 characters) is
  // neither cut nor allowed to overrun anything.
  std::string token = m_source.substr(m_pos, end - m_pos);
  m_pos = end;
  if (token.empty()) return std::nullopt;
  if (m_pos < m_source.size()) ++m_pos;  // the one separator byte
  return token;
}

std::vector<std::string> MaskList::All() {
  std::vector<std::string> masks;
  for (auto mask = First(); mask; mask = Next()) masks.push_back(std::move(*mask));
  return masks;
}

}  // namespace qv

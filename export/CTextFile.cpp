#include "export/CTextFile.h"

namespace qv {

bool CTextFile::Create(const std::string& path) { return m_out.Create(path); }

bool CTextFile::Write(std::string_view text) {
  if (!m_out.IsOpen()) return false;
  std::string& buffer = m_out.Buffer();
  size_t start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    buffer.append(text.data() + start, end - start);
    if (lf == std::string_view::npos) break;
    buffer += "\r\n";
    start = lf + 1;
  }
  m_out.Wrote();
  return !m_out.Failed();
}

bool CTextFile::Close() { return m_out.Close(); }

}  // namespace qv

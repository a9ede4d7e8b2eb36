#include "export/CTextFile.h"

namespace qv {

bool CTextFile::Create(const std::string& path) {
  Close();
  m_failed = false;
  m_stream = std::fopen(path.c_str(), "wb");
  if (m_stream != nullptr) std::setvbuf(m_stream, nullptr, _IOFBF, 1 << 16);
  return m_stream != nullptr;
}

bool CTextFile::Write(std::string_view text) {
  if (m_stream == nullptr) return false;
  size_t start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    if (end > start && std::fwrite(text.data() + start, 1, end - start, m_stream) != end - start)
      m_failed = true;
    if (lf == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, m_stream) != 2) m_failed = true;
    start = lf + 1;
  }
  return !m_failed;
}

bool CTextFile::Close() {
  if (m_stream == nullptr) return true;
  if (std::fclose(m_stream) != 0) m_failed = true;
  m_stream = nullptr;
  return !m_failed;
}

}  // namespace qv

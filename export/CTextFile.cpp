/*
 * Writes text files through a buffered writer, turning each LF into CR LF as the text is appended
 * to the buffer; Write refuses when no file is open and also reports an earlier failure.
 */
#include "export/CTextFile.h"

namespace qv {

bool CTextFile::Create(const std::string& path) { return m_out.Create(path); }

void AppendCrLf(std::string& out, std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    out.append(text.data() + start, end - start);
    // Text after the last LF goes out unchanged, so "a\nb" becomes "a", CR LF, "b"; a trailing LF
    // still gets its CR LF, after which start equals the size and the loop ends.
    if (lf == std::string_view::npos) break;
    out += "\r\n";
    start = lf + 1;
  }
}

bool CTextFile::Write(std::string_view text) {
  if (!m_out.IsOpen()) return false;
  AppendCrLf(m_out.Buffer(), text);
  return Wrote();
}

bool CTextFile::Close() { return m_out.Close(); }

}  // namespace qv

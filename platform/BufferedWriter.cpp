#include "platform/BufferedWriter.h"

#include <algorithm>

#include "platform/ByteScan.h"
#include "platform/CodePage.h"

namespace qv {

CBufferedWriter::CBufferedWriter(size_t capacity) : m_capacity(std::max(capacity, size_t(4096))) {
  // Room for the capacity and the longest piece appended past it.
  m_buffer.reserve(std::min(m_capacity, kDefaultCapacity) + 4096);
}

bool CBufferedWriter::Create(const std::string& path) {
  Close();
  m_failed = false;
  m_stream = std::fopen(path.c_str(), "wb");
  if (m_stream == nullptr) return false;
  std::setvbuf(m_stream, nullptr, _IONBF, 0);  // this buffer is the only one
  m_owned = true;
  return true;
}

void CBufferedWriter::Attach(FILE* stream) {
  Close();
  m_failed = false;
  m_stream = stream;
  m_owned = false;
}

bool CBufferedWriter::Flush() {
  Settle();
  if (m_used == 0) return !m_failed;
  const std::string_view bytes(m_buffer.data(), m_used);
  if (m_stream == nullptr) {
    m_failed = true;
  } else if (!m_failed) {
    // ASCII is the same in UTF-8: such a piece is written as it stands.
    if (m_utf8 && !IsAsciiText(bytes)) {
      m_converted.clear();
      AppendAnsiAsUtf8(m_converted, bytes);
      m_failed = std::fwrite(m_converted.data(), 1, m_converted.size(), m_stream) !=
                 m_converted.size();
    } else {
      m_failed = std::fwrite(bytes.data(), 1, bytes.size(), m_stream) != bytes.size();
    }
  }
  m_used = 0;
  return !m_failed;
}

bool CBufferedWriter::Close() {
  if (m_stream == nullptr) {
    m_appending = false;
    m_buffer.clear();
    m_used = 0;
    return !m_failed;
  }
  Flush();
  if (m_owned ? std::fclose(m_stream) != 0 : std::fflush(m_stream) != 0) m_failed = true;
  m_stream = nullptr;
  m_owned = false;
  return !m_failed;
}

}  // namespace qv

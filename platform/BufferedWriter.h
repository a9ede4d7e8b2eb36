// CBufferedWriter: output gathered in one buffer of 64 KB or more and written to a file
// or a stream in whole pieces, optionally converting ANSI text to UTF-8 on the way (the
// code page is single-byte, so a piece converts on its own). A failed write is
// remembered: callers write on and check once, at Close.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace qv {

class CBufferedWriter {
 public:
  static constexpr size_t kDefaultCapacity = size_t(1) << 16;

  explicit CBufferedWriter(size_t capacity = kDefaultCapacity);
  ~CBufferedWriter() { Close(); }
  CBufferedWriter(const CBufferedWriter&) = delete;
  CBufferedWriter& operator=(const CBufferedWriter&) = delete;

  // Creates (truncates) `path` and writes to it; false when it cannot be created.
  bool Create(const std::string& path);
  // Writes to `stream`, which stays open at Close (standard output).
  void Attach(FILE* stream);
  // Converts the ANSI bytes written to UTF-8.
  void SetUtf8(bool on) { m_utf8 = on; }
  bool IsOpen() const { return m_stream != nullptr; }

  void Write(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(Room(text.size()), text.data(), text.size());
    m_used += text.size();
    if (m_used >= m_capacity) Flush();
  }
  void Put(char c) {
    *Room(1) = c;
    ++m_used;
    if (m_used >= m_capacity) Flush();
  }
  // Room for `n` bytes at the end of the buffer, written through the pointer returned;
  // Commit(end) keeps what was written before `end`. Nothing else is written in between.
  char* Reserve(size_t n) { return Room(n); }
  void Commit(const char* end) {
    m_used = size_t(end - m_buffer.data());
    if (m_used >= m_capacity) Flush();
  }
  // The buffer itself, for formatters that append in place; call Wrote() after.
  std::string& Buffer() {
    Settle();
    m_buffer.resize(m_used);
    m_appending = true;
    return m_buffer;
  }
  void Wrote() {
    Settle();
    if (m_used >= m_capacity) Flush();
  }

  // Writes out what is buffered; false when this or an earlier write failed.
  bool Flush();
  // Flushes and closes (or flushes an attached stream); false when anything failed.
  // True when nothing was open.
  bool Close();
  bool Failed() const { return m_failed; }

 private:
  // Takes the end of what was appended through Buffer() as the end of what was written.
  void Settle() {
    if (!m_appending) return;
    m_used = m_buffer.size();
    m_appending = false;
  }
  // Room for `n` bytes after those written.
  char* Room(size_t n) {
    Settle();
    if (n > m_buffer.size() - m_used) m_buffer.resize(m_used + n);
    return m_buffer.data() + m_used;
  }

  FILE* m_stream = nullptr;
  bool m_owned = false;
  bool m_utf8 = false;
  bool m_failed = false;
  // Buffer() was handed out: the string's size is the end of what was written.
  bool m_appending = false;
  size_t m_capacity;
  // The bytes written are the first m_used; the string may be longer. It keeps its size
  // between flushes, so the room Reserve gives is zero-filled once, not for every piece.
  std::string m_buffer;
  size_t m_used = 0;
  std::string m_converted;  // the UTF-8 of the buffer, kept between flushes
};

}  // namespace qv

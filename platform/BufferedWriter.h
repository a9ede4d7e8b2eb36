// CBufferedWriter: output gathered in one buffer of 64 KB or more and written to a file
// or a stream in whole pieces, optionally converting ANSI text to UTF-8 on the way (the
// code page is single-byte, so a piece converts on its own). A failed write is
// remembered: callers write on and check once, at Close.
#pragma once

#include <cstdio>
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
    m_buffer.append(text.data(), text.size());
    if (m_buffer.size() >= m_capacity) Flush();
  }
  void Put(char c) {
    m_buffer.push_back(c);
    if (m_buffer.size() >= m_capacity) Flush();
  }
  // Room for `n` bytes at the end of the buffer, written through the pointer returned;
  // Commit(end) keeps what was written before `end`. Nothing else is written in between.
  char* Reserve(size_t n) {
    const size_t used = m_buffer.size();
    m_buffer.resize(used + n);
    return m_buffer.data() + used;
  }
  void Commit(const char* end) {
    m_buffer.resize(size_t(end - m_buffer.data()));
    if (m_buffer.size() >= m_capacity) Flush();
  }
  // The buffer itself, for formatters that append in place; call Wrote() after.
  std::string& Buffer() { return m_buffer; }
  void Wrote() {
    if (m_buffer.size() >= m_capacity) Flush();
  }

  // Writes out what is buffered; false when this or an earlier write failed.
  bool Flush();
  // Flushes and closes (or flushes an attached stream); false when anything failed.
  // True when nothing was open.
  bool Close();
  bool Failed() const { return m_failed; }

 private:
  FILE* m_stream = nullptr;
  bool m_owned = false;
  bool m_utf8 = false;
  bool m_failed = false;
  size_t m_capacity;
  std::string m_buffer;
  std::string m_converted;  // the UTF-8 of the buffer, kept between flushes
};

}  // namespace qv

// String tables: numbered texts of one deliverable. The source holds UTF-8; a table
// converts its texts to the ANSI code page when loaded. A missing id gives "".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qv {

struct StringEntry {
  uint32_t id;
  const char* utf8;
};

class CStringTable {
 public:
  explicit CStringTable(std::span<const StringEntry> entries);

  bool Has(uint32_t id) const;
  // The ANSI text of `id`; empty when the table has no such entry.
  const std::string& Text(uint32_t id) const;
  std::string Utf8(uint32_t id) const;

  // The text loaded into one of eight rotating 512-byte buffers chosen by the caller
  // (slot 0..7), so that up to eight loaded texts can stand in one formatting call.
  // At most 511 bytes are kept. Another slot number yields "".
  const char* Load(uint32_t id, int slot) const;

 private:
  std::unordered_map<uint32_t, std::string> m_ansi;
};

// printf-style formatting into one of two static 4096-byte buffers (buffer 0 or 1);
// the result is valid until the next call with the same buffer.
const char* FormatMessageBuf(int buffer, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// printf-style formatting into a std::string (no size limit).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qv

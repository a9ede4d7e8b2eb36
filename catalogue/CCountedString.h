// CCountedString: the catalogue's text encoding.
//
// On disk: OFFSET | WIDTH | FIELD
//          0      | 2     | length n (little-endian)
//          2      | n     | ANSI text, no terminator, no padding
// Length 0 is the empty string and is followed by nothing.
//
// In memory: an owned buffer of length + 1 bytes (text plus a zero byte), or no
// buffer at all, and the 16-bit length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CCatalogueFile;

class CCountedString {
 public:
  CCountedString() = default;
  CCountedString(const CCountedString& other) { Assign(other.Text()); }
  CCountedString& operator=(const CCountedString& other);
  CCountedString(CCountedString&&) noexcept = default;
  CCountedString& operator=(CCountedString&&) noexcept = default;

  // Replaces the text by a copy of `text` (its length truncated to 16 bits);
  // nullptr leaves the string empty (no buffer).
  void Assign(const char* text);
  // Keeps the buffer and its length: clears the buffer, then copies at most
  // Length() bytes of `text`. Does nothing without a buffer.
  void AssignBounded(const char* text);
  // Replaces the text by a zeroed buffer of n bytes (length n - 1); n = 0 leaves
  // the string empty. False when n > 65536 or the allocation fails.
  bool Reserve(size_t n);
  // Reads a stored string. A stored length 0 succeeds and leaves the string as it
  // was. A failed read leaves the string empty and returns false.
  bool ReadFrom(CCatalogueFile& file);
  void Clear();

  // The buffer (terminated), or nullptr when there is none.
  const char* Text() const { return m_text.get(); }
  char* Buffer() { return m_text.get(); }
  uint16_t Length() const { return m_length; }
  bool IsEmpty() const { return !m_text || m_text[0] == '\0'; }
  // The text up to its terminator; "" without a buffer.
  std::string_view View() const { return m_text ? std::string_view(m_text.get()) : ""; }
  std::string Str() const { return std::string(View()); }

 private:
  std::unique_ptr<char[]> m_text;
  uint16_t m_length = 0;
};

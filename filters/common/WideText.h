// UTF-16 and UTF-8 texts from files, converted to the ANSI code page in force.
//
// Every character the code page lacks (outside it, beyond U+FFFF, a lone surrogate, an
// invalid UTF-8 sequence) becomes `replacement`: "-" in the tag readers, "?" elsewhere.
// Conversion stops at the first zero unit (or zero byte) or at the end of the bytes; an
// odd last byte of UTF-16 is ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qv::filter {

std::string Utf16ToAnsi(std::span<const uint8_t> bytes, bool bigEndian, char replacement);
std::string Utf8ToAnsiText(std::span<const uint8_t> bytes, char replacement);
inline std::string Utf8ToAnsiText(std::string_view text, char replacement) {
  return Utf8ToAnsiText(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
      replacement);
}

// Mac Roman bytes (up to the first zero byte) in the code page in force.
std::string MacRomanToAnsi(std::span<const uint8_t> bytes, char replacement);

// True when `bytes` is valid UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace qv::filter

#include "filters/common/WideText.h"

#include "platform/CodePage.h"

namespace qv::filter {
namespace {

void AppendCharacter(std::string* out, uint32_t cp, char replacement) {
  if (cp > 0xFFFF) {
    out->push_back(replacement);
    return;
  }
  char c = qv::WideToAnsi(char16_t(cp));
  out->push_back(c == '?' && cp != '?' ? replacement : c);
}

// Length of the UTF-8 sequence that starts with `lead`, 0 for an invalid lead byte.
size_t Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The character at bytes[i], its length in *length; nullopt-like UINT32_MAX when the
// sequence is invalid (then *length is 1).
uint32_t DecodeUtf8(std::span<const uint8_t> p, size_t i, size_t* length) {
  *length = 1;
  size_t n = Utf8Length(p[i]);
  if (n == 0 || n > p.size() - i) return UINT32_MAX;
  if (n == 1) return p[i];
  uint32_t cp = p[i] & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((p[i + k] & 0xC0) != 0x80) return UINT32_MAX;
    cp = cp << 6 | (p[i + k] & 0x3F);
  }
  static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return UINT32_MAX;
  *length = n;
  return cp;
}

}  // namespace

std::string Utf16ToAnsi(std::span<const uint8_t> p, bool bigEndian, char replacement) {
  std::string out;
  out.reserve(p.size() / 2);
  for (size_t i = 0; i + 1 < p.size(); i += 2) {
    uint32_t unit = bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i] | p[i + 1] << 8);
    if (unit == 0) break;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      // A surrogate pair stands for one character outside every code page.
      bool pair = unit < 0xDC00 && i + 3 < p.size();
      if (pair) {
        uint32_t low = bigEndian ? (p[i + 2] << 8 | p[i + 3]) : (p[i + 2] | p[i + 3] << 8);
        pair = low >= 0xDC00 && low <= 0xDFFF;
      }
      out.push_back(replacement);
      if (pair) i += 2;
      continue;
    }
    AppendCharacter(&out, unit, replacement);
  }
  return out;
}

std::string Utf8ToAnsiText(std::span<const uint8_t> p, char replacement) {
  std::string out;
  out.reserve(p.size());
  size_t i = 0;
  while (i < p.size() && p[i] != 0) {
    size_t n = 0;
    uint32_t cp = DecodeUtf8(p, i, &n);
    if (cp == UINT32_MAX) {
      out.push_back(replacement);
    } else {
      AppendCharacter(&out, cp, replacement);
    }
    i += n;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  std::span<const uint8_t> p(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  for (size_t i = 0; i < p.size();) {
    size_t n = 0;
    if (DecodeUtf8(p, i, &n) == UINT32_MAX) return false;
    i += n;
  }
  return true;
}

}  // namespace qv::filter

/*
 * Converts UTF-16, UTF-8 and Mac Roman bytes to the ANSI code page one character at a time. Each
 * decoder turns its input into code points and hands them to AppendCharacter. AppendCharacter asks
 * WideToAnsi for the byte and puts the caller's replacement where the code page has none.
 * DecodeUtf8 serves both the UTF-8 conversion and IsValidUtf8, so both apply the same rules.
 */
#include "filters/common/WideText.h"

#include "platform/CodePage.h"

namespace qv::filter {
namespace {

// Mac Roman at 0x80..0xFF as UTF-16.
constexpr char16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};


// A '?' from WideToAnsi counts as missing unless the character itself was '?', so a real question
// mark is kept.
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
  // Every E0..EF lead gives 3; overlong forms and surrogates are refused after decoding.
  if ((lead & 0xF0) == 0xE0) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The character at bytes[i], its length in *length; nullopt-like UINT32_MAX when the
// sequence is invalid (then *length is 1).
uint32_t DecodeUtf8(std::span<const uint8_t> p, size_t i, size_t* length) {
  *length = 1;
  size_t n = Utf8Length(p[i]);
  // The second test catches a sequence cut off by the end; callers keep i below p.size(), so the
  // subtraction does not wrap.
  if (n == 0 || n > p.size() - i) return UINT32_MAX;
  if (n == 1) return p[i];
  // Keeps the lead's payload bits: for n = 2, 0x7F >> 2 = 0x1F, the low five bits.
  uint32_t cp = p[i] & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((p[i + k] & 0xC0) != 0x80) return UINT32_MAX;
    cp = cp << 6 | (p[i + k] & 0x3F);
  }
  static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Example: E0 80 80 decodes to 0, below 0x800, and ED A0 80 decodes to 0xD800, a surrogate; both
  // are refused.
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return UINT32_MAX;
  *length = n;
  // On every failure *length stays 1, so callers skip only the lead byte and try again at the next
  // one.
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
      // A valid pair gives a single replacement and also skips the low unit.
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
  // A zero byte ends the text, as a zero unit does in UTF-16.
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

std::string MacRomanToAnsi(std::span<const uint8_t> bytes, char replacement) {
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) {
    if (b == 0) break;
    if (b < 0x80) {
      out.push_back(char(b));
      continue;
    }
    // Indexed by b - 0x80, so the 128 entries cover every byte from 0x80 up.
    const char c = WideToAnsi(kMacRoman[b - 0x80]);
    out.push_back(c == '?' ? replacement : c);
  }
  return out;
}

}  // namespace qv::filter

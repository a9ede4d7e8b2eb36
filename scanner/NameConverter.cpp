/*
 * Turns file names into catalogue spellings. A valid UTF-8 name is decoded one character at a
 * time, and each character is mapped to an ANSI byte through the code page. When the code page has
 * no byte for it, an accented Latin letter falls back to its base letter, and anything else
 * becomes '?'. A name that is not valid UTF-8 is read byte by byte as Latin-1. ToAnsi decides
 * whether the name changed by converting each mapped byte back and comparing. Convert counts those
 * names and keeps at most kMaxRemembered of them, with PrintableName giving each original a
 * terminal-safe spelling.
 */
#include "scanner/NameConverter.h"

#include <cstdio>

#include "platform/CodePage.h"

namespace qv {
namespace {

// Base letters of U+00C0 .. U+017F; '.' where the character is no accented letter.
constexpr std::string_view kLatinBase =
    "AAAAAAACEEEEIIIIDNOOOOO.OUUUUY.s"
    "aaaaaaaceeeeiiiidnooooo.ouuuuy.y"
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
// The table holds one letter for each code point from U+00C0 to U+017F, 192 entries in all, so a
// row added or dropped fails this assert.
static_assert(kLatinBase.size() == 0x180 - 0xC0);

// The ANSI byte for one character, or its base letter, or '?'.
char AnsiOf(char32_t cp) {
  // Backslash is tested before the ASCII pass-through because it separates catalogue paths.
  if (cp == '\\') return '_';
  if (cp < 0x80) return char(cp);
  // Only characters that fit 16 bits can go through the code-page mapping; others go straight to
  // the base-letter fallback, which returns '?' for them.
  if (cp <= 0xFFFF) {
    const char c = WideToAnsi(char16_t(cp));
    // A '?' from WideToAnsi means the code page has no byte for the character, because ASCII,
    // including '?' itself, was returned above.
    if (c != '?') return c;
  }
  const char base = LatinBaseLetter(cp);
  return base != 0 ? base : '?';
}

}  // namespace

char LatinBaseLetter(char32_t ch) {
  // Outside the range, and at the table's '.' entries, 0 tells the caller there is no base letter.
  if (ch < 0xC0 || ch >= 0x180) return 0;
  const char c = kLatinBase[ch - 0xC0];
  return c == '.' ? 0 : c;
}

bool IsValidUtf8(std::string_view s) {
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t at = pos;
    // DecodeUtf8 yields 0xFFFD for bad bytes, so that result counts as invalid unless the bytes at
    // that spot are the encoded replacement character itself.
    if (DecodeUtf8(s, pos) == 0xFFFD && s.substr(at, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

std::string CNameConverter::ToAnsi(std::string_view name, bool* changed) {
  std::string out;
  out.reserve(name.size());
  bool differs = false;
  if (IsValidUtf8(name)) {
    size_t pos = 0;
    while (pos < name.size()) {
      const char32_t cp = DecodeUtf8(name, pos);
      const char c = AnsiOf(cp);
      // Unchanged means: the ANSI byte reads back as the same character.
      if (cp >= 0x80 || c == '_') {
        std::string back;
        AppendUtf8(back, cp);
        differs = differs || AnsiToUtf8(std::string_view(&c, 1)) != back;
      }
      out += c;
    }
  } else {
    // A name that is not UTF-8 always counts as changed, even when every byte maps back.
    differs = true;
    for (char byte : name) out += AnsiOf(char32_t(uint8_t(byte)));  // Latin-1
  }
  if (changed != nullptr) *changed = differs;
  return out;
}

std::string CNameConverter::Convert(std::string_view name) {
  bool changed = false;
  std::string ansi = ToAnsi(name, &changed);
  if (changed) {
    // m_changed keeps counting past kMaxRemembered; only the list stops growing.
    ++m_changed;
    if (m_changes.size() < kMaxRemembered) m_changes.push_back({PrintableName(name), ansi});
  }
  return ansi;
}

std::string PrintableName(std::string_view name) {
  std::string out;
  size_t pos = 0;
  while (pos < name.size()) {
    const size_t at = pos;
    const char32_t cp = DecodeUtf8(name, pos);
    const bool bad = cp == 0xFFFD && name.substr(at, 3) != "\xEF\xBF\xBD";
    if (bad || cp < 0x20 || cp == 0x7F) {
      char hex[8];
      // Every byte of a bad sequence or control character is shown as a hex escape; for example, a
      // tab becomes the four characters \x09.
      for (size_t i = at; i < pos; ++i) {
        std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(uint8_t(name[i])));
        out += hex;
      }
    } else {
      out.append(name.substr(at, pos - at));
    }
  }
  return out;
}

}  // namespace qv

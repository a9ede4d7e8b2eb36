/*
 * Converts and case-folds single-byte text through tables for each code page. The code page in
 * force is one entry of kTables, chosen from QV_CODEPAGE on first use or by SetCodePage, and every
 * call reads it through Current. ANSI-to-UTF-8 copies ASCII runs whole and encodes the code unit
 * of each high byte. UTF-8-to-ANSI and upper-casing use inverse tables, built once for all code
 * pages and indexed by the position of the current entry.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/ByteScan.h"

namespace qv {
namespace {

#include "platform/CodePageTables.inc"

struct CodePageTables {
  int number;
  const char* name;
  const char16_t* unicode;
  const uint8_t* lower;
  const uint8_t* alpha;
};

constexpr CodePageTables kTables[] = {
    {1250, "windows-1250", kUnicode1250, kLower1250, kAlpha1250},
    {1251, "windows-1251", kUnicode1251, kLower1251, kAlpha1251},
    {1252, "windows-1252", kUnicode1252, kLower1252, kAlpha1252},
};

const CodePageTables* FindTables(int number) {
  for (const CodePageTables& t : kTables) {
    if (t.number == number) return &t;
  }
  // Unknown numbers, including the 0 that atoi gives for text without digits, fall back to the
  // first entry (1250).
  return &kTables[0];
}

const CodePageTables* FromEnvironment() {
  const char* env = std::getenv("QV_CODEPAGE");
  if (env == nullptr || *env == '\0') return &kTables[0];
  // Accept "1252", "cp1252" and "windows-1252".
  const char* digits = env;
  while (*digits != '\0' && (*digits < '0' || *digits > '9')) ++digits;
  return FindTables(std::atoi(digits));
}

std::atomic<const CodePageTables*> g_current{nullptr};

const CodePageTables& Current() {
  const CodePageTables* t = g_current.load(std::memory_order_acquire);
  // The first call reads the environment and stores its result; after SetCodePage the pointer is
  // already set and the environment is not read.
  if (t == nullptr) {
    t = FromEnvironment();
    g_current.store(t, std::memory_order_release);
  }
  return *t;
}

}  // namespace

// The sequence length follows the size of the code point, e.g. U+00E9 (below 0x800) gives 0xC3
// 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Expects pos < s.size(). Every malformed case advances one byte only, so a caller's loop resumes
// at the next byte.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
  const uint8_t lead = uint8_t(s[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // All extra bytes must lie within s; a sequence cut off at the end yields U+FFFD.
  if (size_t(extra) > s.size() - pos - 1) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const uint8_t c = uint8_t(s[pos + i]);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms (C0 80 builds 0, below the 0x80 minimum), values past U+10FFFF and
  // surrogates.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += size_t(extra) + 1;
  return cp;
}

int CodePage() { return Current().number; }

// Later calls to Current see the new entry; the inverse tables cover every code page, so they need
// no rebuild.
void SetCodePage(int codePage) { g_current.store(FindTables(codePage), std::memory_order_release); }

const char* CodePageEncodingName() { return Current().name; }

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  AppendAnsiAsUtf8(out, ansi);
  return out;
}

void AppendAnsiAsUtf8(std::string& out, std::string_view ansi) {
  const CodePageTables& t = Current();
  size_t done = 0;  // bytes of `ansi` already in `out`
  // `done` trails `i`: ASCII bytes are appended as one run when the next high byte or the end is
  // reached. For "ab" followed by one high byte, i=2 appends "ab", sets done=3 and appends the 1
  // to 3 UTF-8 bytes of that byte.
  for (size_t i = 0; i < ansi.size(); ++i) {
    // Eight bytes at a time while they are all ASCII.
    while (ansi.size() - i >= 8 && (LoadWord(ansi.data() + i) & kByteHighs) == 0) i += 8;
    if (i == ansi.size()) break;
    const uint8_t b = uint8_t(ansi[i]);
    if (b < 0x80) continue;
    // Runs of ASCII go over whole; a code page character is in the BMP: 3 bytes at most.
    out.append(ansi.data() + done, i - done);
    done = i + 1;
    // Undefined bytes hold 0xFFFD in the table and encode as three bytes like any other code unit.
    const char16_t u = t.unicode[b];
    char bytes[3];
    size_t n = 0;
    if (u < 0x80) {
      bytes[n++] = char(u);
    } else if (u < 0x800) {
      bytes[n++] = char(0xC0 | (u >> 6));
      bytes[n++] = char(0x80 | (u & 0x3F));
    } else {
      bytes[n++] = char(0xE0 | (u >> 12));
      bytes[n++] = char(0x80 | ((u >> 6) & 0x3F));
      bytes[n++] = char(0x80 | (u & 0x3F));
    }
    out.append(bytes, n);
  }
  out.append(ansi.data() + done, ansi.size() - done);
}

char WideToAnsi(char16_t ch) {
  if (ch < 0x80) return char(ch);
  // One reverse table per code page, built on first use; 0 marks "not in the code page"
  // (byte 0 maps to U+0000 and is handled above).
  static const auto reverse = [] {
    auto* maps = new std::array<std::array<uint8_t, 0x10000>, std::size(kTables)>{};
    for (size_t i = 0; i < std::size(kTables); ++i) {
      // Walking down from 0xFF means that when two bytes share a code unit, the lower byte is
      // written last and wins.
      for (int b = 0xFF; b >= 0x80; --b) {
        const char16_t u = kTables[i].unicode[b];
        if (u != 0xFFFD) (*maps)[i][u] = uint8_t(b);
      }
    }
    return maps;
  }();
  const size_t index = size_t(&Current() - kTables);
  const uint8_t b = (*reverse)[index][ch];
  return b != 0 ? char(b) : '?';
}

char16_t CodePageByteToWide(int codePage, uint8_t byte) {
  return FindTables(codePage)->unicode[byte];
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  // Each decoded sequence gives one output byte and takes at least one input byte, so the input
  // size is enough room.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, pos);
    // Code points beyond the BMP cannot be a char16_t of the tables and become '?'.
    out += (cp == 0xFFFD || cp > 0xFFFF) ? '?' : WideToAnsi(char16_t(cp));
  }
  return out;
}

uint8_t FoldCodePage(uint8_t c) { return Current().lower[c]; }

const uint8_t* CodePageLowerTable() { return Current().lower; }

bool IsCodePageAlpha(uint8_t c) { return Current().alpha[c] != 0; }

const uint8_t* CodePageUpperTable() {
  // One table per code page, the inverse of its lower-case table; built on first use.
  static const auto upper = [] {
    auto* maps = new std::array<std::array<uint8_t, 256>, std::size(kTables)>{};
    for (size_t i = 0; i < std::size(kTables); ++i) {
      // Starts as the identity, so bytes without case keep their value; then each byte b whose
      // lower form differs sets upper[lower[b]] = b, e.g. 'A' gives upper['a'] = 'A'.
      for (int b = 0; b < 256; ++b) (*maps)[i][b] = uint8_t(b);
      for (int b = 0; b < 256; ++b)
        if (kTables[i].lower[b] != b) (*maps)[i][kTables[i].lower[b]] = uint8_t(b);
    }
    return maps;
  }();
  return (*upper)[size_t(&Current() - kTables)].data();
}

std::string UpperCodePageString(std::string_view s) {
  const uint8_t* upper = CodePageUpperTable();
  std::string out(s);
  for (char& c : out) c = char(upper[uint8_t(c)]);
  return out;
}

std::string FoldAsciiString(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(FoldAscii(uint8_t(c)));
  return out;
}

int CompareFolded(std::string_view a, std::string_view b) {
  const uint8_t* lower = CodePageLowerTable();
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Folded values compare as unsigned bytes, so bytes from 0x80 up sort after ASCII.
    const int x = lower[uint8_t(a[i])], y = lower[uint8_t(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string FoldCodePageString(std::string_view s) {
  const uint8_t* lower = CodePageLowerTable();
  std::string out(s);
  for (char& c : out) c = char(lower[uint8_t(c)]);
  return out;
}

}  // namespace qv

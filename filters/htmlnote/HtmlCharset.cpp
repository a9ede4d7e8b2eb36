/*
 * Detects the character set a page declares and converts its title into the code page in force.
 * DeclaredCharset first checks for a UTF-8 byte-order mark. It then scans a lowercased copy of the
 * head for the first META tag with a usable charset= value, which ByName maps to a known set.
 * TitleInCodePage converts UTF-8 with the shared helper, and Windows-1250 or ISO-8859-2 byte by
 * byte through FromEightBit.
 */
#include "filters/htmlnote/HtmlCharset.h"

#include <algorithm>

#include "filters/common/FilterFile.h"
#include "filters/common/WideText.h"
#include "platform/CodePage.h"

namespace qv::filter {
namespace {

// ISO-8859-2 at 0xA0..0xBF; from 0xC0 on it agrees with windows-1250, below 0xA0 it has
// only control characters.
constexpr char16_t kLatin2A0[32] = {0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
                                    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
                                    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
                                    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C};

// Bytes 0x80 to 0x9F are control characters in ISO-8859-2; they map to U+FFFD, which FromEightBit
// turns into '?'.
char16_t Latin2ToWide(uint8_t b) {
  if (b < 0x80) return b;
  if (b < 0xA0) return 0xFFFD;
  if (b < 0xC0) return kLatin2A0[b - 0xA0];
  return CodePageByteToWide(1250, b);
}

std::string FromEightBit(const std::string& text, bool latin2) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    uint8_t b = uint8_t(c);
    char16_t wide = latin2 ? Latin2ToWide(b) : CodePageByteToWide(1250, b);
    out.push_back(wide == 0xFFFD ? '?' : WideToAnsi(wide));
  }
  return out;
}

// Exact match against the already lowercased name, so "UTF-8" matches only after folding.
HtmlCharset ByName(std::string_view name) {
  static constexpr std::string_view kUtf8[] = {"utf-8", "utf8"};
  static constexpr std::string_view k1250[] = {"windows-1250", "cp1250", "x-cp1250"};
  static constexpr std::string_view kLatin2[] = {"iso-8859-2", "iso8859-2", "iso_8859-2", "latin2",
                                                 "l2"};
  auto in = [&](auto& names) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
  };
  if (in(kUtf8)) return HtmlCharset::kUtf8;
  if (in(k1250)) return HtmlCharset::kWindows1250;
  if (in(kLatin2)) return HtmlCharset::kIso88592;
  return HtmlCharset::kOther;
}

// Lowercase letters only, because the tag text was folded before scanning.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
         c == ':';
}

}  // namespace

HtmlCharset DeclaredCharset(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return HtmlCharset::kUtf8;
  const std::string lower = FoldAsciiString(head);
  for (size_t meta = lower.find("<meta"); meta != std::string::npos;
       meta = lower.find("<meta", meta + 5)) {
    size_t end = lower.find('>', meta);
    // An unclosed tag runs to the end of the scanned head.
    std::string_view tag = std::string_view(lower).substr(
        meta, end == std::string::npos ? std::string::npos : end - meta);
    size_t at = tag.find("charset");
    if (at == std::string_view::npos) continue;
    at += 7;
    while (at < tag.size() && tag[at] == ' ') ++at;
    if (at >= tag.size() || tag[at] != '=') continue;
    ++at;
    while (at < tag.size() && (tag[at] == ' ' || tag[at] == '"' || tag[at] == '\'')) ++at;
    size_t nameEnd = at;
    while (nameEnd < tag.size() && IsNameChar(tag[nameEnd])) ++nameEnd;
    if (nameEnd > at) return ByName(tag.substr(at, nameEnd - at));
  }
  return HtmlCharset::kUndeclared;
}

HtmlCharset DeclaredCharset(FILE* file) {
  char head[kCharsetScan];
  // Seeks to the start first, so it works after the file has been read; the position is left after
  // the scanned bytes.
  if (std::fseek(file, 0, SEEK_SET) != 0) return HtmlCharset::kUndeclared;
  size_t got = std::fread(head, 1, sizeof head, file);
  return DeclaredCharset(std::string_view(head, got));
}

std::string TitleInCodePage(const std::string& title, HtmlCharset charset) {
  switch (charset) {
    case HtmlCharset::kUtf8:
      return Utf8ToAnsiText(title, '?');
    case HtmlCharset::kWindows1250:
      return FromEightBit(title, false);
    case HtmlCharset::kIso88592:
      return FromEightBit(title, true);
    case HtmlCharset::kUndeclared: {
      // Pure ASCII comes back unchanged, and so does text that is not valid UTF-8.
      bool wide = std::any_of(title.begin(), title.end(), [](char c) { return uint8_t(c) > 127; });
      return wide && IsValidUtf8(title) ? Utf8ToAnsiText(title, '?') : title;
    }
    case HtmlCharset::kOther:
      break;
  }
  return title;
}

}  // namespace qv::filter

#include "filters/mp3note/Id3Text.h"

#include "platform/CodePage.h"

namespace qv::mp3 {
namespace {

constexpr uint8_t kEncLatin1 = 0, kEncUtf16Bom = 1, kEncUtf16Be = 2, kEncUtf8 = 3;

void AppendWide(std::string* out, uint32_t cp) {
  if (cp > 0xFFFF) {
    out->push_back('-');
    return;
  }
  char c = qv::WideToAnsi(char16_t(cp));
  out->push_back(c == '?' && cp != '?' ? '-' : c);
}

// UTF-16 units from `p`, `bigEndian` or not, up to a zero unit or the end.
std::string FromUtf16(std::span<const uint8_t> p, bool bigEndian) {
  std::string out;
  for (size_t i = 0; i + 1 < p.size(); i += 2) {
    uint32_t unit = bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i] | p[i + 1] << 8);
    if (unit == 0) break;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      // A surrogate pair stands for one character outside the code page.
      bool pair = unit < 0xDC00 && i + 3 < p.size();
      out.push_back('-');
      if (pair) i += 2;
      continue;
    }
    AppendWide(&out, unit);
  }
  return out;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 for an invalid lead byte.
size_t Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

std::string FromUtf8(std::span<const uint8_t> p) {
  std::string out;
  size_t i = 0;
  while (i < p.size() && p[i] != 0) {
    size_t n = Utf8Length(p[i]);
    if (n == 0 || n > p.size() - i) {
      out.push_back('-');
      ++i;
      continue;
    }
    uint32_t cp = n == 1 ? p[i] : p[i] & (0x7F >> n);
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      cp = cp << 6 | (p[i + k] & 0x3F);
    }
    if (!ok) {
      out.push_back('-');
      ++i;
      continue;
    }
    AppendWide(&out, cp);
    i += n;
  }
  return out;
}

std::string UpToNul(std::span<const uint8_t> p) {
  size_t n = 0;
  while (n < p.size() && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p.data()), n);
}

void MakeOneLine(std::string* s) {
  while (!s->empty() && (s->back() == ' ' || s->back() == '\0')) s->pop_back();
  for (size_t i = 0; i < s->size(); ++i) {
    char& c = (*s)[i];
    if (c == '\r' && i + 1 < s->size() && (*s)[i + 1] == '\n') {
      c = ' ';
      (*s)[++i] = ' ';
    } else if (c == '\n') {
      c = ' ';
    }
  }
}

}  // namespace

std::optional<std::string> DecodeId3Text(uint8_t encoding, std::span<const uint8_t> bytes) {
  std::string text;
  switch (encoding) {
    case kEncUtf16Bom: {
      if (bytes.size() < 2) return std::nullopt;
      bool bigEndian = bytes[0] == 0xFE && bytes[1] == 0xFF;
      text = FromUtf16(bytes.subspan(2), bigEndian);
      break;
    }
    case kEncUtf16Be: text = FromUtf16(bytes, true); break;
    case kEncUtf8: text = FromUtf8(bytes); break;
    case kEncLatin1:
    default: text = UpToNul(bytes); break;
  }
  MakeOneLine(&text);
  return text;
}

size_t FindId3Terminator(uint8_t encoding, std::span<const uint8_t> bytes, size_t* next) {
  if (encoding == kEncUtf16Bom || encoding == kEncUtf16Be) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      if (bytes[i] == 0 && bytes[i + 1] == 0) {
        *next = i + 2;
        return i;
      }
    }
  } else {
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == 0) {
        *next = i + 1;
        return i;
      }
    }
  }
  *next = bytes.size();
  return bytes.size();
}

}  // namespace qv::mp3

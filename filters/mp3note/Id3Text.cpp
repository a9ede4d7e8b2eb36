/*
 * Turns ID3v2 text payloads into single-line ANSI strings and finds where a two-part payload
 * splits. DecodeId3Text converts the bytes according to the encoding byte, then MakeOneLine strips
 * trailing blanks and NULs and turns line breaks into blanks. Callers use FindId3Terminator to cut
 * off the description part before decoding each part separately.
 */
#include "filters/mp3note/Id3Text.h"

#include "filters/common/WideText.h"

namespace qv::mp3 {
namespace {

constexpr uint8_t kEncLatin1 = 0, kEncUtf16Bom = 1, kEncUtf16Be = 2, kEncUtf8 = 3;

// Latin-1 text is copied unchanged up to the first NUL, or in full when there is none.
std::string UpToNul(std::span<const uint8_t> p) {
  size_t n = 0;
  while (n < p.size() && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p.data()), n);
}

void MakeOneLine(std::string* s) {
  while (!s->empty() && (s->back() == ' ' || s->back() == '\0')) s->pop_back();
  for (size_t i = 0; i < s->size(); ++i) {
    char& c = (*s)[i];
    // A CR LF pair becomes two blanks, so the length stays the same; a lone CR is kept as it is.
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
      // Any first two bytes other than FE FF are taken as a little-endian mark and skipped.
      bool bigEndian = bytes[0] == 0xFE && bytes[1] == 0xFF;
      text = qv::filter::Utf16ToAnsi(bytes.subspan(2), bigEndian, '-');
      break;
    }
    case kEncUtf16Be:
      text = qv::filter::Utf16ToAnsi(bytes, true, '-');
      break;
    case kEncUtf8:
      text = qv::filter::Utf8ToAnsiText(bytes, '-');
      break;
    case kEncLatin1:
    // An unknown encoding byte is handled like Latin-1.
    default:
      text = UpToNul(bytes);
      break;
  }
  MakeOneLine(&text);
  return text;
}

size_t FindId3Terminator(uint8_t encoding, std::span<const uint8_t> bytes, size_t* next) {
  if (encoding == kEncUtf16Bom || encoding == kEncUtf16Be) {
    // Stepping by two keeps a zero pair that straddles two units from being taken as the
    // terminator.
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

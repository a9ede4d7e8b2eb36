/*
 * Decodes the summary-information property set of a compound document into a SummaryInfo.
 * ParseSummary finds the summary section through the section list, then collects every property's
 * id and typed value in one pass. Only after that pass does it convert them, because the code page
 * (property 1) can come after the text properties it governs. The helpers in the anonymous
 * namespace turn a typed value into a number, a FILETIME or the bytes of a string. TextFrom
 * converts string bytes through the code page into text of at most kMaxSummaryText characters.
 */
#include "filters/office/PropertySet.h"

#include <charconv>
#include <cstring>

#include "filters/common/FilterFile.h"
#include "filters/common/WideText.h"
#include "platform/CodePage.h"

namespace qv::office {
namespace {

using filter::LoadLe16;
using filter::LoadLe32;

constexpr uint8_t kSummaryFmtid[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                       0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr uint32_t kVtI2 = 2, kVtI4 = 3, kVtUi2 = 18, kVtUi4 = 19, kVtLpstr = 30, kVtFiletime = 64,
                   kVtCf = 71;
// Caps the property count read from the section header, so a large count cannot make the
// collecting loop or its vector grow past this many entries.
constexpr uint32_t kMaxProperties = 4096;

// A property's type, and the bytes after it up to the end of the section; how many of those bytes
// belong to the value depends on the type.
struct Value {
  uint32_t type = 0;
  std::span<const uint8_t> data;  // after the type
};

// Code pages 1200 and 65001 go through the filter's UTF-16 and UTF-8 helpers. Pages 1250 to 1252
// map each byte to a wide character and back, with unmapped bytes becoming '?'. Any other page
// copies bytes as they are. The byte-wise branches stop at the first NUL, which the stored length
// counts.
std::string TextFrom(std::span<const uint8_t> bytes, int codePage) {
  std::string out;
  if (codePage == 1200) {
    out = filter::Utf16ToAnsi(bytes, false, '?');
  } else if (codePage == 65001) {
    out = filter::Utf8ToAnsiText(bytes, '?');
  } else if (codePage >= 1250 && codePage <= 1252) {
    for (uint8_t b : bytes) {
      if (b == 0) break;
      char16_t wide = CodePageByteToWide(codePage, b);
      out.push_back(wide == 0xFFFD ? '?' : WideToAnsi(wide));
    }
  } else {
    for (uint8_t b : bytes) {
      if (b == 0) break;
      out.push_back(char(b));
    }
  }
  // Truncation comes after decoding, so the limit counts output characters, not input bytes.
  if (out.size() > kMaxSummaryText) out.resize(kMaxSummaryText);
  return out;
}

// The bytes of a VT_LPSTR value (its length bounded by the data left).
std::span<const uint8_t> StringBytes(const Value& v) {
  if (v.data.size() < 4) return {};
  uint32_t length = LoadLe32(v.data.data());
  std::span<const uint8_t> rest = v.data.subspan(4);
  // The declared length is clamped to what is left: a length of 10 with 6 bytes remaining yields
  // those 6 bytes.
  return rest.first(length < rest.size() ? length : rest.size());
}

// Writes `out` only on success, so a field keeps its earlier value when the type does not match or
// the value is cut short.
bool Number(const Value& v, uint32_t* out) {
  // VT_I2 is sign-extended to 32 bits before being stored unsigned, so -535 becomes 0xFFFFFDE9;
  // VT_UI2 is zero-extended.
  if ((v.type == kVtI2 || v.type == kVtUi2) && v.data.size() >= 2) {
    *out = v.type == kVtI2 ? uint32_t(int32_t(int16_t(LoadLe16(v.data.data()))))
                           : LoadLe16(v.data.data());
    return true;
  }
  if ((v.type == kVtI4 || v.type == kVtUi4) && v.data.size() >= 4) {
    *out = LoadLe32(v.data.data());
    return true;
  }
  return false;
}

// The low dword comes first. A mismatched type or short data yields 0, the same value as an absent
// property, so Empty() treats both alike.
uint64_t FileTime(const Value& v) {
  if (v.type != kVtFiletime || v.data.size() < 8) return 0;
  return LoadLe32(v.data.data()) | uint64_t(LoadLe32(v.data.data() + 4)) << 32;
}

}  // namespace

// True only when every field still has its default, that is when no property with a known id left
// a value.
bool SummaryInfo::Empty() const {
  return title.empty() && subject.empty() && author.empty() && keywords.empty() &&
         comments.empty() && lastAuthor.empty() && application.empty() && revision == 0 &&
         pages == 0 && words == 0 && characters == 0 && editTime == 0 && lastPrinted == 0 &&
         created == 0 && lastSaved == 0 && thumbnail.empty();
}

bool CPropertySet::ParseSummary(std::span<const uint8_t> stream, SummaryInfo* info) {
  *info = SummaryInfo();
  // The stream must start with the byte-order mark and hold the 28-byte header through the section
  // count at offset 24.
  if (stream.size() < 28 || LoadLe16(stream.data()) != 0xFFFE) return false;
  uint32_t sections = LoadLe32(stream.data() + 24);
  std::span<const uint8_t> section;
  for (uint32_t i = 0; i < sections; ++i) {
    // Each section entry is 20 bytes (16-byte FMTID plus offset). The first entry whose FMTID
    // matches wins, and the others are skipped.
    size_t at = 28 + size_t(i) * 20;
    if (at > stream.size() || stream.size() - at < 20) return false;
    if (std::memcmp(stream.data() + at, kSummaryFmtid, 16) != 0) continue;
    uint32_t offset = LoadLe32(stream.data() + at + 16);
    if (offset > stream.size() || stream.size() - offset < 8) return false;
    section = stream.subspan(offset);
    uint32_t size = LoadLe32(section.data());
    // The declared size narrows the section only when it is at least the 8-byte header and smaller
    // than what the stream holds; otherwise the section runs to the end of the stream.
    if (size >= 8 && size < section.size()) section = section.first(size);
    break;
  }
  // The section stays empty when no entry matched, which is reported as no summary section.
  if (section.empty()) return false;

  uint32_t count = LoadLe32(section.data() + 4);
  if (count > kMaxProperties) count = kMaxProperties;
  std::vector<std::pair<uint32_t, Value>> values;
  int codePage = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Entries are 8 bytes each from offset 8. A cut-off table ends the loop, while an entry whose
    // offset is out of range is skipped alone.
    size_t at = 8 + size_t(i) * 8;
    if (at > section.size() || section.size() - at < 8) break;
    uint32_t id = LoadLe32(section.data() + at);
    uint32_t offset = LoadLe32(section.data() + at + 4);
    if (offset > section.size() || section.size() - offset < 4) continue;
    Value v{LoadLe32(section.data() + offset), section.subspan(offset + 4)};
    uint32_t number = 0;
    // Only the low 16 bits are kept, so a code page stored as VT_I2 -535 reads back as 65001.
    if (id == 1 && Number(v, &number)) codePage = int(number & 0xFFFF);
    values.emplace_back(id, v);
  }

  // Properties with unknown ids are ignored; when an id repeats, the later entry overwrites the
  // earlier.
  for (const auto& [id, v] : values) {
    std::string* text = nullptr;
    uint32_t* number = nullptr;
    switch (id) {
      case 2:
        text = &info->title;
        break;
      case 3:
        text = &info->subject;
        break;
      case 4:
        text = &info->author;
        break;
      case 5:
        text = &info->keywords;
        break;
      case 6:
        text = &info->comments;
        break;
      case 8:
        text = &info->lastAuthor;
        break;
      case 18:
        text = &info->application;
        break;
      case 9:
        number = &info->revision;
        break;
      case 14:
        number = &info->pages;
        break;
      case 15:
        number = &info->words;
        break;
      case 16:
        number = &info->characters;
        break;
      case 10:
        info->editTime = FileTime(v);
        break;
      case 11:
        info->lastPrinted = FileTime(v);
        break;
      case 12:
        info->created = FileTime(v);
        break;
      case 13:
        info->lastSaved = FileTime(v);
        break;
      case 17:
        if (v.type == kVtCf && v.data.size() >= 4) {
          uint32_t size = LoadLe32(v.data.data());
          std::span<const uint8_t> block = v.data.subspan(4);
          // The block is the declared size clamped to the remaining data, and it is kept whole,
          // with its tag, format and data.
          if (size < block.size()) block = block.first(size);
          info->thumbnail.assign(block.begin(), block.end());
        }
        break;
      default:
        break;
    }
    if (text && v.type == kVtLpstr) *text = TextFrom(StringBytes(v), codePage);
    // Number leaves the field at 0 on failure. Only the revision falls back to parsing text, and
    // from_chars takes the leading digits, so "12b" gives 12 while text without leading digits
    // leaves 0.
    if (number && !Number(v, number) && id == 9 && v.type == kVtLpstr) {
      // Writers store the revision number as a text too.
      std::string digits = TextFrom(StringBytes(v), codePage);
      uint32_t parsed = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
      if (ec == std::errc()) *number = parsed;
    }
  }
  return true;
}

}  // namespace qv::office

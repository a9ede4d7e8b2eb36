#include "filters/font/FontNames.h"

#include <vector>

#include "filters/common/FilterFile.h"
#include "filters/common/WideText.h"
#include "platform/CodePage.h"

namespace qv::font {
namespace {

using filter::LoadBe32;

// The most a naming table can address: storage offset + record offset + length, each u16.
constexpr uint32_t kMaxNameTable = 3 * 0xFFFF + 6 + 12 * 0xFFFF;

// Mac Roman at 0x80..0xFF.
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

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

std::string Decode(uint16_t platform, uint16_t encoding, std::span<const uint8_t> bytes) {
  if (platform == 0 || platform == 3) return filter::Utf16ToAnsi(bytes, true, '-');
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) {
    if (b == 0) break;
    if (platform == 1 && encoding == 0 && b >= 0x80) {
      char c = WideToAnsi(kMacRoman[b - 0x80]);
      out.push_back(c == '?' ? '-' : c);
    } else {
      out.push_back(char(b));
    }
  }
  return out;
}

}  // namespace

bool ParseNameTable(std::span<const uint8_t> table, FontNames* names) {
  for (std::string& n : *names) n.clear();
  if (table.size() < 6) return false;
  uint32_t count = Be16(table.data() + 2);
  uint32_t storage = Be16(table.data() + 4);
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = 6 + size_t(i) * 12;
    if (12 > table.size() || at > table.size() - 12) break;
    const uint8_t* r = table.data() + at;
    uint16_t id = Be16(r + 6), length = Be16(r + 8), offset = Be16(r + 10);
    if (id >= kNameCount || !(*names)[id].empty()) continue;
    size_t begin = size_t(storage) + offset;
    if (begin > table.size() || length > table.size() - begin) continue;
    (*names)[id] = Decode(Be16(r), Be16(r + 2), table.subspan(begin, length));
  }
  if ((*names)[kNameFull].empty()) (*names)[kNameFull] = (*names)[kNameFamily];
  return !(*names)[kNameFull].empty();
}

bool ReadFontNames(FILE* file, FontNames* names) {
  auto size = filter::FileSize(file);
  uint8_t head[12];
  if (!size || std::fseek(file, 0, SEEK_SET) != 0 || !filter::ReadExact(file, head, 12) ||
      LoadBe32(head) != 0x00010000) {
    return false;
  }
  uint32_t tables = Be16(head + 4);
  for (uint32_t i = 0; i < tables; ++i) {
    uint8_t record[16];
    if (!filter::ReadExact(file, record, sizeof record)) return false;
    if (FoldAsciiString(std::string_view(reinterpret_cast<char*>(record), 4)) != "name") continue;
    uint32_t offset = LoadBe32(record + 8), length = LoadBe32(record + 12);
    if (offset > *size) return false;
    if (length > *size - offset) length = uint32_t(*size - offset);
    if (length > kMaxNameTable) length = kMaxNameTable;
    std::vector<uint8_t> table(length);
    if (std::fseek(file, long(offset), SEEK_SET) != 0 ||
        !filter::ReadExact(file, table.data(), length)) {
      return false;
    }
    return ParseNameTable(table, names);
  }
  return false;
}

}  // namespace qv::font

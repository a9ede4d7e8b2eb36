/*
 * Reads a TrueType font's naming table into strings indexed by name id. ReadFontNames checks the
 * offset table's version, scans the table records for the "name" tag, and reads that table into
 * memory, clamped to the file and to kMaxNameTable. ParseNameTable decodes each usable record's
 * string with Decode. When the full name is empty, it takes the family name instead.
 */
#include "filters/font/FontNames.h"

#include <vector>

#include "filters/common/FilterFile.h"
#include "filters/common/WideText.h"
#include "platform/CodePage.h"

namespace qv::font {
namespace {

using filter::LoadBe16;
using filter::LoadBe32;

// The most a naming table can address: storage offset + record offset + length, each u16.
constexpr uint32_t kMaxNameTable = 3 * 0xFFFF + 6 + 12 * 0xFFFF;

std::string Decode(uint16_t platform, uint16_t encoding, std::span<const uint8_t> bytes) {
  // The fallback copies bytes up to the first zero byte.
  if (platform == 0 || platform == 3) return filter::Utf16ToAnsi(bytes, true, '-');
  if (platform == 1 && encoding == 0) return filter::MacRomanToAnsi(bytes, '-');
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) {
    if (b == 0) break;
    out.push_back(char(b));
  }
  return out;
}

}  // namespace

bool ParseNameTable(std::span<const uint8_t> table, FontNames* names) {
  // Clearing first means a false return after a short table leaves every name empty.
  for (std::string& n : *names) n.clear();
  if (table.size() < 6) return false;
  uint32_t count = LoadBe16(table.data() + 2);
  uint32_t storage = LoadBe16(table.data() + 4);
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = 6 + size_t(i) * 12;
    // Records that do not fit in the table end the loop. In a 30-byte table, the records at 6 and
    // 18 fit, but a third at 30 does not. The first comparison keeps the subtraction from
    // wrapping.
    if (12 > table.size() || at > table.size() - 12) break;
    const uint8_t* r = table.data() + at;
    uint16_t id = LoadBe16(r + 6), length = LoadBe16(r + 8), offset = LoadBe16(r + 10);
    // The first record that decodes to a non-empty string wins. A record decoding to empty leaves
    // the slot open for a later one, and ids of 21 or more are ignored.
    if (id >= kNameCount || !(*names)[id].empty()) continue;
    // Computed in size_t, so storage + offset cannot wrap at 16 bits.
    size_t begin = size_t(storage) + offset;
    if (begin > table.size() || length > table.size() - begin) continue;
    (*names)[id] = Decode(LoadBe16(r), LoadBe16(r + 2), table.subspan(begin, length));
  }
  if ((*names)[kNameFull].empty()) (*names)[kNameFull] = (*names)[kNameFamily];
  return !(*names)[kNameFull].empty();
}

bool ReadFontNames(FILE* file, FontNames* names) {
  auto size = filter::FileSize(file);
  uint8_t head[12];
  // The seek makes the read start at the file's beginning, wherever the stream stood.
  if (!size || std::fseek(file, 0, SEEK_SET) != 0 || !filter::ReadExact(file, head, 12) ||
      LoadBe32(head) != 0x00010000) {
    return false;
  }
  uint32_t tables = LoadBe16(head + 4);
  for (uint32_t i = 0; i < tables; ++i) {
    uint8_t record[16];
    if (!filter::ReadExact(file, record, sizeof record)) return false;
    // The tag is compared after case folding, so "NAME" matches too.
    if (FoldAsciiString(std::string_view(reinterpret_cast<char*>(record), 4)) != "name") continue;
    uint32_t offset = LoadBe32(record + 8), length = LoadBe32(record + 12);
    // An offset past the file's end fails; a length past it is cut to the bytes that remain.
    if (offset > *size) return false;
    if (length > *size - offset) length = uint32_t(*size - offset);
    if (length > kMaxNameTable) length = kMaxNameTable;
    std::vector<uint8_t> table(length);
    if (std::fseek(file, long(offset), SEEK_SET) != 0 ||
        !filter::ReadExact(file, table.data(), length)) {
      return false;
    }
    // Only the first "name" record is read; its result is final.
    return ParseNameTable(table, names);
  }
  return false;
}

}  // namespace qv::font

#include "filters/qvdnote/QvdDescribe.h"

#include <cstring>
#include <vector>

#include "filters/common/FilterFile.h"
#include "filters/common/FilterText.h"
#include "platform/Format.h"

namespace qv::filter {
namespace {

// Catalogue header, 80 bytes at offset 0 (little-endian):
// OFFSET | WIDTH | FIELD          | MEANING
// 0      | 4     | magic          | "QVDB"
// 4      | 4     | format version | high byte major, low byte minor
// 8      | 4     | volume slots   | entries of the volume position table after the header
// 12     | 4     | volume count   | volumes in slots 0 .. count - 1
// 16     | 4     | read-only flag | nonzero: read-only
// 20     | 8     | creation time  | FILETIME, low half at 20, high half at 24
// 28     | 36    | password block | a nonzero byte at 28: a password is set
// 64     | 16    | (not used here)
// Volume position table at 80: slots x u32, catalogue positions of the volume records.
// A volume record starts with a 324-byte name block: the name, zero-terminated.
constexpr size_t kHeaderSize = 80;
constexpr size_t kMagicOffset = 0;
constexpr size_t kVersionOffset = 4;
constexpr size_t kSlotsOffset = 8;
constexpr size_t kCountOffset = 12;
constexpr size_t kReadOnlyOffset = 16;
constexpr size_t kCreatedOffset = 20;
constexpr size_t kPasswordOffset = 28;
constexpr uint32_t kFirstUnknownVersion = 0x200;
constexpr size_t kNameBlockSize = 324;

constexpr uint32_t kStrYes = 10;
constexpr uint32_t kStrNo = 11;
constexpr uint32_t kStrCreated = 226;
constexpr uint32_t kStrSlots = 227;
constexpr uint32_t kStrCount = 228;
constexpr uint32_t kStrPassword = 229;
constexpr uint32_t kStrReadOnly = 230;
constexpr uint32_t kStrHeading = 251;
constexpr uint32_t kStrVolumes = 252;

bool AppendLine(TextBuilder& out, uint32_t label, const std::string& value) {
  return out.Append(LoadText(label, 0)) && out.Append(value) && out.Append("\r\n");
}

bool AppendHeader(TextBuilder& out, const uint8_t* h, uint32_t slots, uint32_t count) {
  uint64_t created = uint64_t(LoadLe32(h + kCreatedOffset + 4)) << 32 | LoadLe32(h + kCreatedOffset);
  std::string when = FormatDate(created) + ", " + FormatTime(created);
  std::string password = LoadText(h[kPasswordOffset] ? kStrYes : kStrNo, 1);
  std::string readOnly = LoadText(LoadLe32(h + kReadOnlyOffset) ? kStrYes : kStrNo, 1);
  return out.Append(LoadText(kStrHeading, 0)) && AppendLine(out, kStrCreated, when) &&
         AppendLine(out, kStrCount, FormatNumber(count)) &&
         AppendLine(out, kStrSlots, FormatNumber(slots)) &&
         AppendLine(out, kStrPassword, password) && AppendLine(out, kStrReadOnly, readOnly) &&
         out.Append("\r\n");
}

// Volume names; a volume whose record cannot be reached is left out.
void AppendVolumes(FILE* file, TextBuilder& out, const std::vector<uint32_t>& table,
                   uint32_t count) {
  if (!out.Append(LoadText(kStrVolumes, 0))) return;
  char block[kNameBlockSize];
  for (uint32_t i = 0; i < count; ++i) {
    if (std::fseek(file, long(table[i]), SEEK_SET) != 0) continue;
    if (!ReadExact(file, block, sizeof block)) continue;
    size_t n = strnlen(block, sizeof block);
    if (!out.Append("\t") || !out.Append(std::string_view(block, n)) || !out.Append("\r\n")) {
      return;
    }
  }
}

}  // namespace

bool DescribeCatalogue(FILE* file, TextBuilder& out) {
  uint8_t h[kHeaderSize];
  if (std::fseek(file, 0, SEEK_SET) != 0 || !ReadExact(file, h, sizeof h)) return false;
  if (std::memcmp(h + kMagicOffset, "QVDB", 4) != 0) return false;
  if (LoadLe32(h + kVersionOffset) >= kFirstUnknownVersion) return false;
  const uint32_t slots = LoadLe32(h + kSlotsOffset);
  const uint32_t count = LoadLe32(h + kCountOffset);
  // The table must lie inside the file before it is allocated.
  std::optional<uint64_t> size = FileSize(file);
  if (!size || *size < kHeaderSize || uint64_t(slots) > (*size - kHeaderSize) / 4) return false;
  std::vector<uint8_t> raw(size_t(slots) * 4);
  if (!raw.empty() && !ReadExact(file, raw.data(), raw.size())) return false;
  std::vector<uint32_t> table(slots);
  for (uint32_t i = 0; i < slots; ++i) table[i] = LoadLe32(&raw[size_t(i) * 4]);
  if (!AppendHeader(out, h, slots, count)) return false;
  // Volumes live in slots 0 .. count - 1; a count beyond the table is not followed.
  if (count != 0) AppendVolumes(file, out, table, count < slots ? count : slots);
  return true;
}

}  // namespace qv::filter

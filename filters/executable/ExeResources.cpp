#include "filters/executable/ExeResources.h"

#include <optional>

#include "filters/common/FilterFile.h"

namespace qv::exe {
namespace {

using filter::LoadLe16;
using filter::LoadLe32;

constexpr uint32_t kRtVersion = 16;
constexpr uint16_t kNeRtVersion = 0x8010;
constexpr uint32_t kMaxSections = 96;  // the loader's own limit
constexpr uint32_t kMaxNeResourceTypes = 4096;

// Reads `size` bytes at `offset`, only when they lie inside the file.
class CFileView {
 public:
  CFileView(FILE* file, uint64_t size) : m_file(file), m_size(size) {}
  bool ReadAt(uint64_t offset, void* buffer, size_t size) const {
    if (offset > m_size || size > m_size - offset) return false;
    return fseeko(m_file, off_t(offset), SEEK_SET) == 0 && filter::ReadExact(m_file, buffer, size);
  }
  std::optional<uint16_t> U16At(uint64_t offset) const {
    uint8_t b[2];
    return ReadAt(offset, b, 2) ? std::optional<uint16_t>(LoadLe16(b)) : std::nullopt;
  }
  std::optional<uint32_t> U32At(uint64_t offset) const {
    uint8_t b[4];
    return ReadAt(offset, b, 4) ? std::optional<uint32_t>(LoadLe32(b)) : std::nullopt;
  }
  uint64_t Size() const { return m_size; }

 private:
  FILE* m_file;
  uint64_t m_size;
};

struct Section {
  uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

// The file offset of an RVA through the section table.
std::optional<uint64_t> RvaToOffset(const std::vector<Section>& sections, uint32_t rva) {
  for (const Section& s : sections) {
    uint32_t span = s.virtualSize > s.rawSize ? s.virtualSize : s.rawSize;
    if (rva >= s.virtualAddress && rva - s.virtualAddress < span) {
      uint32_t delta = rva - s.virtualAddress;
      if (delta >= s.rawSize) return std::nullopt;  // not backed by file bytes
      return uint64_t(s.rawOffset) + delta;
    }
  }
  return std::nullopt;
}

// One level of the resource directory: the subdirectory or data entry of the entry
// whose id is `id` (any entry when id is nullopt), as an offset from the directory root.
// IMAGE_RESOURCE_DIRECTORY: 16 bytes, named count u16 at 12, id count u16 at 14, then
// 8-byte entries {name or id u32, offset u32 (bit 31: subdirectory)}.
std::optional<uint32_t> ResourceEntry(const CFileView& view, uint64_t root, uint32_t dir,
                                      std::optional<uint32_t> id, bool wantDirectory) {
  uint8_t head[16];
  if (!view.ReadAt(root + dir, head, sizeof head)) return std::nullopt;
  uint32_t named = LoadLe16(head + 12), ids = LoadLe16(head + 14);
  uint32_t count = named + ids;
  uint64_t entries = root + dir + 16;
  if (uint64_t(count) * 8 > view.Size()) return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t e[8];
    if (!view.ReadAt(entries + uint64_t(i) * 8, e, sizeof e)) return std::nullopt;
    uint32_t name = LoadLe32(e), target = LoadLe32(e + 4);
    if (id && ((name & 0x80000000u) != 0 || name != *id)) continue;
    bool directory = (target & 0x80000000u) != 0;
    if (directory != wantDirectory) return std::nullopt;
    return target & 0x7FFFFFFFu;
  }
  return std::nullopt;
}

bool ReadBlock(const CFileView& view, uint64_t offset, uint64_t size, size_t maxBytes,
               std::vector<uint8_t>* block) {
  if (size == 0 || offset > view.Size()) return false;
  if (size > view.Size() - offset) size = view.Size() - offset;
  if (size > maxBytes) size = maxBytes;
  block->assign(size_t(size), 0);
  return view.ReadAt(offset, block->data(), block->size());
}

// PE file header (20 bytes) at pe + 4: sections u16 at 2, optional header size u16 at 16.
// Optional header: magic 0x10B (PE32: rva count at 92, directories at 96) or 0x20B
// (PE32+: at 108 and 112); directory 2 is the resources {rva, size}. Sections follow the
// optional header, 40 bytes each: virtual size at 8, RVA at 12, raw size 16, raw offset 20.
bool ReadPe(const CFileView& view, uint64_t pe, size_t maxBytes, std::vector<uint8_t>* block) {
  uint8_t fileHeader[20];
  if (!view.ReadAt(pe + 4, fileHeader, sizeof fileHeader)) return false;
  uint32_t sectionCount = LoadLe16(fileHeader + 2);
  uint32_t optionalSize = LoadLe16(fileHeader + 16);
  uint64_t optional = pe + 24;
  auto magic = view.U16At(optional);
  if (!magic) return false;
  uint32_t countAt = *magic == 0x10B ? 92 : *magic == 0x20B ? 108 : 0;
  if (countAt == 0 || optionalSize < countAt + 4 + 3 * 8) return false;
  auto rvaCount = view.U32At(optional + countAt);
  auto resourceRva = view.U32At(optional + countAt + 4 + 2 * 8);
  if (!rvaCount || *rvaCount < 3 || !resourceRva || *resourceRva == 0) return false;

  if (sectionCount > kMaxSections) sectionCount = kMaxSections;
  std::vector<Section> sections;
  uint64_t table = optional + optionalSize;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    uint8_t s[40];
    if (!view.ReadAt(table + uint64_t(i) * 40, s, sizeof s)) return false;
    sections.push_back({LoadLe32(s + 12), LoadLe32(s + 8), LoadLe32(s + 16), LoadLe32(s + 20)});
  }
  auto root = RvaToOffset(sections, *resourceRva);
  if (!root) return false;

  // Three levels, each read once, so a directory that points back at itself cannot loop.
  auto byName = ResourceEntry(view, *root, 0, kRtVersion, true);
  if (!byName) return false;
  auto byLanguage = ResourceEntry(view, *root, *byName, std::nullopt, true);
  if (!byLanguage) return false;
  auto data = ResourceEntry(view, *root, *byLanguage, std::nullopt, false);
  if (!data) return false;
  auto dataRva = view.U32At(*root + *data);
  auto dataSize = view.U32At(*root + *data + 4);
  if (!dataRva || !dataSize) return false;
  auto offset = RvaToOffset(sections, *dataRva);
  return offset && ReadBlock(view, *offset, *dataSize, maxBytes, block);
}

// NE header: resource table offset u16 at 0x24 (from the NE header). The table: shift
// count u16, then types {id u16 (0 ends), count u16, reserved u32} each followed by
// `count` 12-byte resources {offset u16, length u16 (both << shift), flags, id, 2 × u16}.
bool ReadNe(const CFileView& view, uint64_t ne, size_t maxBytes, std::vector<uint8_t>* block) {
  auto tableOffset = view.U16At(ne + 0x24);
  if (!tableOffset) return false;
  uint64_t at = ne + *tableOffset;
  auto shift = view.U16At(at);
  if (!shift || *shift > 16) return false;
  at += 2;
  for (uint32_t n = 0; n < kMaxNeResourceTypes; ++n) {
    uint8_t type[8];
    if (!view.ReadAt(at, type, sizeof type)) return false;
    uint16_t id = LoadLe16(type), count = LoadLe16(type + 2);
    if (id == 0) return false;
    if (id == kNeRtVersion && count > 0) {
      uint8_t r[12];
      if (!view.ReadAt(at + 8, r, sizeof r)) return false;
      return ReadBlock(view, uint64_t(LoadLe16(r)) << *shift, uint64_t(LoadLe16(r + 2)) << *shift,
                       maxBytes, block);
    }
    at += 8 + uint64_t(count) * 12;
  }
  return false;
}

}  // namespace

ExeFormat FindVersionResource(FILE* file, size_t maxBytes, std::vector<uint8_t>* block) {
  auto size = filter::FileSize(file);
  if (!size) return ExeFormat::kNone;
  CFileView view(file, *size);
  uint8_t mz[2];
  auto header = view.U32At(0x3C);
  if (!view.ReadAt(0, mz, 2) || mz[0] != 'M' || mz[1] != 'Z' || !header) return ExeFormat::kNone;
  uint8_t sig[4];
  if (!view.ReadAt(*header, sig, 2)) return ExeFormat::kNone;
  if (sig[0] == 'N' && sig[1] == 'E') {
    return ReadNe(view, *header, maxBytes, block) ? ExeFormat::kNe : ExeFormat::kNone;
  }
  if (!view.ReadAt(*header, sig, 4) || sig[0] != 'P' || sig[1] != 'E' || sig[2] != 0 ||
      sig[3] != 0) {
    return ExeFormat::kNone;  // LE and LX files, and anything else
  }
  return ReadPe(view, *header, maxBytes, block) ? ExeFormat::kPe : ExeFormat::kNone;
}

}  // namespace qv::exe

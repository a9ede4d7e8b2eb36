/*
 * Collects header settings and region builders, then Build lays out the header, the volume
 * position table and the regions. Each builder is called with the catalogue position where its
 * bytes will start. Regions follow the order in which they were added, so volume slots follow the
 * order of AddVolume calls, and each table entry is its region's start.
 */
#include "catwriter/CCatalogueWriter.h"

#include <cstdio>

#include "catwriter/ByteWriter.h"

namespace qv {

CCatalogueWriter& CCatalogueWriter::SetVersion(uint32_t version) {
  m_header.version = version;
  return *this;
}

CCatalogueWriter& CCatalogueWriter::SetVolumeSlots(uint32_t slots) {
  m_header.volumeSlots = slots;
  return *this;
}

CCatalogueWriter& CCatalogueWriter::SetReadOnly(uint32_t flag) {
  m_header.readOnly = flag;
  return *this;
}

CCatalogueWriter& CCatalogueWriter::SetCreationTime(uint64_t fileTime) {
  m_header.creationLow = static_cast<uint32_t>(fileTime);
  m_header.creationHigh = static_cast<uint32_t>(fileTime >> 32);
  return *this;
}

CCatalogueWriter& CCatalogueWriter::SetPassword(const std::string& ansiPassword) {
  m_password = ansiPassword;
  m_rawPassword = false;
  return *this;
}

CCatalogueWriter& CCatalogueWriter::SetRawPasswordBlock(
    const std::array<uint8_t, kHeaderPasswordSize>& block) {
  m_header.password = block;
  m_rawPassword = true;
  return *this;
}

CCatalogueWriter& CCatalogueWriter::SetReserved(const std::array<uint8_t, 12>& reserved) {
  m_header.reserved = reserved;
  return *this;
}

uint32_t CCatalogueWriter::AddVolume(RegionBuilder builder) {
  m_regions.push_back({RegionKind::Volume, std::move(builder)});
  // Returns the count before incrementing, so the first volume gets slot 0.
  return m_volumes++;
}

void CCatalogueWriter::AddRegion(RegionBuilder builder) {
  m_regions.push_back({RegionKind::Plain, std::move(builder)});
}

void CCatalogueWriter::SetCategoryBlock(RegionBuilder builder) {
  m_regions.push_back({RegionKind::Categories, std::move(builder)});
}

std::optional<std::vector<uint8_t>> CCatalogueWriter::Build() const {
  CatalogueHeader header = m_header;
  header.volumeCount = m_volumes;
  // The table never has fewer entries than added volumes, so every volume gets one.
  if (header.volumeSlots < m_volumes) header.volumeSlots = m_volumes;
  if (!m_rawPassword && m_password.empty()) {
    header.password = {};  // a zero first byte: no password
  } else if (!m_rawPassword) {
    header.password = ScramblePassword(m_password, header.PasswordKey());
    // A scrambled block that would read back as no password fails the build instead of silently
    // dropping the password.
    if (!m_password.empty() && !header.HasPassword()) return std::nullopt;
  }

  std::vector<uint32_t> table(header.volumeSlots, 0);
  // The body's origin is the position right after the table, so Position() gives catalogue
  // positions. With 3 slots the first region starts at kVolumeTableOffset + 12.
  ByteWriter body(static_cast<uint32_t>(kVolumeTableOffset + 4 * size_t(header.volumeSlots)));
  uint32_t slot = 0;
  for (const Region& region : m_regions) {
    const uint32_t start = body.Position();
    body.Raw(region.builder(start));
    // Only volume regions take table entries, in order. Slots beyond the volumes stay 0.
    if (region.kind == RegionKind::Volume) table[slot++] = start;
    // When more than one category block is added, the last one's start is the position kept.
    if (region.kind == RegionKind::Categories) header.categoryPosition = start;
  }

  ByteWriter out;
  const auto headerBytes = SerializeHeader(header);
  out.Raw(headerBytes.data(), headerBytes.size());
  // Each table entry is 4 little-endian bytes, written right after the header.
  for (uint32_t position : table) out.U32(position);
  out.Raw(body.Bytes());
  return out.Take();
}

bool CCatalogueWriter::WriteTo(const std::string& path) const {
  auto bytes = Build();
  return bytes && WriteBytes(path, *bytes);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // An empty blob counts as written. A failing fclose also makes the write fail.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace qv

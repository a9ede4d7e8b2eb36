// CCatalogueWriter: assembles a catalogue in memory.
//
// Layout produced: the 80-byte header, the volume position table (slots entries),
// then every region in the order it was added. A region is built by a callback
// that receives the catalogue position where the region will start, so records can
// store absolute positions (of their file area, comment slots, description blocks).
// Volume regions fill the table from slot 0; the category region, when given, is
// what the header's category position points to.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CatalogueHeader.h"

namespace qv {

class CCatalogueWriter {
 public:
  using RegionBuilder = std::function<std::vector<uint8_t>(uint32_t regionStart)>;

  CCatalogueWriter& SetVersion(uint32_t version);
  // Table entries; grows to the volume count when fewer.
  CCatalogueWriter& SetVolumeSlots(uint32_t slots);
  CCatalogueWriter& SetReadOnly(uint32_t flag);
  CCatalogueWriter& SetCreationTime(uint64_t fileTime);
  // ANSI password; empty: none. Scrambled with the creation-time key when built.
  // A password whose first byte equals the key would store a zero first byte and
  // read back as "no password"; Build() then fails.
  CCatalogueWriter& SetPassword(const std::string& ansiPassword);
  // The exact stored block, unscrambled by nothing (damaged-header fixtures).
  CCatalogueWriter& SetRawPasswordBlock(const std::array<uint8_t, kHeaderPasswordSize>& block);
  CCatalogueWriter& SetReserved(const std::array<uint8_t, 12>& reserved);

  // Appends a volume region and gives it the next slot; returns the slot.
  uint32_t AddVolume(RegionBuilder builder);
  // Appends a region that no table entry points to (comment areas, shared blocks).
  void AddRegion(RegionBuilder builder);
  // Appends the category block; the header points to it.
  void SetCategoryBlock(RegionBuilder builder);

  // The whole catalogue; nullopt when the password cannot be stored.
  std::optional<std::vector<uint8_t>> Build() const;
  // Build() written to `path`; false on any failure.
  bool WriteTo(const std::string& path) const;

 private:
  enum class RegionKind { Volume, Plain, Categories };
  struct Region {
    RegionKind kind;
    RegionBuilder builder;
  };

  CatalogueHeader m_header = [] {
    CatalogueHeader h;
    h.magic = kCatalogueMagic;
    h.version = kCurrentVersion;
    return h;
  }();
  std::string m_password;
  bool m_rawPassword = false;
  std::vector<Region> m_regions;
  uint32_t m_volumes = 0;
};

// Writes `bytes` to `path`; false on any failure.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace qv

// CCatalogueEditor: changes the volumes of a catalogue without touching anything
// else in it.
//
// The catalogue is read through CQuorvaneDoc (which checks the header and asks for
// the password); every volume region, found by walking it (record, folder tree and
// file area with each file's contents and description), is copied unchanged and only
// moved: a move changes the record's file area position and nothing else, because
// every other position inside a region is relative. The new catalogue is built in
// memory: the old header (creation time, password, reserved bytes kept; counts and
// the category position brought up to date), the position table, the regions in
// slot order and the category block rebuilt from the loaded tree with its slots and
// entry offsets following the change.
//
// States: empty -> Create() or Open() -> ready (Build* any number of times).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/CVolumeRecord.h"

namespace qv {

// Where a category reference into a rescanned volume points afterwards.
struct CategoryRemap {
  // (reference flags, containing folder path, entry name) -> the entry offset in the
  // new volume, nullopt to drop the reference.
  std::function<std::optional<uint32_t>(uint32_t flags, const std::string& path,
                                        const std::string& name)>
      entryOffset;
};

class CCatalogueEditor {
 public:
  using RegionBuilder = std::function<std::vector<uint8_t>(uint32_t regionStart)>;

  CCatalogueEditor();
  ~CCatalogueEditor();

  // A new, empty catalogue created at `fileTime`.
  void Create(uint64_t fileTime);
  // Reads `path`. False with `error` set when it is no catalogue this program can
  // change (not a catalogue, unreadable, a self-viewing copy, read-only, a volume
  // whose region cannot be walked) or the password was not given; the reader's own
  // messages are already shown.
  bool Open(const std::string& path, CQuorvaneDoc::PasswordPrompt prompt, std::string* error);

  uint32_t VolumeCount() const { return uint32_t(m_regions.size()); }
  const CVolumeRecord& Volume(uint32_t slot) const { return m_regions[slot].record; }
  // The document, for reading a volume's folders and comments before an update.
  CQuorvaneDoc* Document() { return m_doc.get(); }
  // "#N" (a slot) or a volume name (UTF-8); nullopt with `error` when there is no such
  // volume or the name is not unique.
  std::optional<uint32_t> FindVolume(const std::string& text, std::string* error) const;

  // The catalogue with one more volume (the last slot).
  std::optional<std::vector<uint8_t>> BuildWithAdded(const RegionBuilder& region,
                                                     std::string* error) const;
  // The catalogue with the volume of `slot` replaced by `region`; category references
  // into it follow `remap`.
  std::optional<std::vector<uint8_t>> BuildWithReplaced(uint32_t slot, const RegionBuilder& region,
                                                        const CategoryRemap& remap,
                                                        std::string* error) const;
  // The catalogue without the volume of `slot`; references to it are dropped, later
  // slots move down by one.
  std::optional<std::vector<uint8_t>> BuildWithRemoved(uint32_t slot, std::string* error) const;

  // References dropped by the last Build* call.
  uint32_t DroppedReferences() const { return m_dropped; }

 private:
  struct Region {
    CVolumeRecord record;
    uint32_t start = 0;  // catalogue position of the region's first byte
    uint32_t end = 0;    // one past its last byte
  };
  enum class Change { Add, Replace, Remove };
  std::optional<std::vector<uint8_t>> Build(Change change, uint32_t slot,
                                            const RegionBuilder& region, const CategoryRemap* remap,
                                            std::string* error) const;
  bool FindRegion(uint32_t slot, Region* region, std::string* error);

  std::unique_ptr<CQuorvaneDoc> m_doc;
  std::vector<uint8_t> m_bytes;  // the whole catalogue as read
  std::array<uint8_t, 80> m_rawHeader{};
  bool m_new = true;
  uint64_t m_creationTime = 0;
  std::vector<Region> m_regions;
  mutable uint32_t m_dropped = 0;
};

}  // namespace qv

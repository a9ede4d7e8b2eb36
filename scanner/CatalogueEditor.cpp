/*
 * Builds new catalogue images from an opened or newly created one, copying each volume's region
 * byte for byte and patching only its file area position. Open loads the document and the raw
 * bytes, then FindRegion measures every volume's span; Build feeds the kept regions and any new
 * one to a CCatalogueWriter in slot order. The category tree is converted with
 * ConvertChildren/ConvertReference so slot numbers and entry offsets follow an add, replace or
 * remove. Create or Open must come before any Build* call.
 */
#include "scanner/CatalogueEditor.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "catalogue/Categories.h"
#include "catalogue/VolumeReader.h"
#include "catwriter/ByteWriter.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/CategoryWriter.h"
#include "platform/CodePage.h"

namespace qv {
namespace {

// The catalogue may not grow past what its 32-bit positions can address.
constexpr uint64_t kMaxCatalogueSize = 0xFFFFFFFFull;

// How a Build call rewrites category references; `dropped` points at the editor's counter so the
// recursion can count removed references.
struct CategoryContext {
  uint32_t slot = 0;  // the slot being changed
  bool remove = false;
  const CategoryRemap* remap = nullptr;
  uint32_t* dropped = nullptr;
};

// The reference `item` after the change, or nullopt when it goes.
std::optional<CategorySpec> ConvertReference(const CCategoryItem& item, const CategoryContext& c) {
  CategorySpec categorySpec;
  categorySpec.flags = item.m_flags;
  categorySpec.entryOffset = item.m_entryOffset;
  categorySpec.slot = item.m_slot;
  categorySpec.path = item.m_path;
  if (c.remove && item.m_slot == c.slot) return std::nullopt;
  if (c.remove && item.m_slot > c.slot) --categorySpec.slot;
  if (c.remap != nullptr && item.m_slot == c.slot && !item.IsVolume()) {
    const auto offset = c.remap->entryOffset(item.m_flags, item.m_path, item.m_item.m_name);
    if (!offset) return std::nullopt;
    categorySpec.entryOffset = *offset;
  }
  return categorySpec;
}

// Nodes that are neither category folders nor references are left out with everything below them.
// A dropped reference's children are not converted either.
void ConvertChildren(const CTreeNode* parent, const CategoryContext& c,
                     std::vector<CategorySpec>* out) {
  for (const CTreeNode* node = parent->FirstChild(); node != nullptr; node = node->Next()) {
    std::optional<CategorySpec> categorySpec;
    if (const auto* folder = dynamic_cast<const CCategoryFolder*>(node)) {
      categorySpec.emplace();
      categorySpec->flags = folder->m_flags;
      categorySpec->name = folder->m_name;
    } else if (const auto* item = dynamic_cast<const CCategoryItem*>(node)) {
      categorySpec = ConvertReference(*item, c);
      if (!categorySpec) {
        ++*c.dropped;
        continue;
      }
    }
    if (!categorySpec) continue;
    ConvertChildren(node, c, &categorySpec->children);
    out->push_back(std::move(*categorySpec));
  }
}

}  // namespace

CCatalogueEditor::CCatalogueEditor() = default;
CCatalogueEditor::~CCatalogueEditor() = default;

void CCatalogueEditor::Create(uint64_t fileTime) {
  // Resets everything so the editor can be reused; Open calls this first and then clears m_new.
  m_doc.reset();
  m_bytes.clear();
  m_regions.clear();
  m_new = true;
  m_creationTime = fileTime;
}

bool CCatalogueEditor::Open(const std::string& path, CQuorvaneDoc::PasswordPrompt prompt,
                            std::string* error) {
  Create(0);
  m_new = false;
  m_doc = std::make_unique<CQuorvaneDoc>();
  m_doc->SetPasswordPrompt(std::move(prompt));
  if (!m_doc->OnOpenDocument(path)) {
    *error = "cannot open the catalogue; it is left as it is";
    return false;
  }
  if (m_doc->IsEmbedded()) {
    *error = "a self-viewing copy is not changed; scan into a .qvd catalogue";
    return false;
  }
  // The file is read a second time as raw bytes, since regions are copied from these bytes rather
  // than from the document's parsed form.
  std::ifstream in(path, std::ios::binary);
  m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    *error = "cannot read the catalogue";
    return false;
  }
  // The document already accepted the header, so a shorter file means it shrank between the two
  // reads.
  if (m_bytes.size() < kHeaderSize) {
    *error = "the catalogue changed while it was read";
    return false;
  }
  std::copy_n(m_bytes.begin(), kHeaderSize, m_rawHeader.begin());
  if (ParseHeader(m_rawHeader.data()).readOnly != 0) {
    *error = "the catalogue is read-only";
    return false;
  }
  for (uint32_t slot = 0; slot < m_doc->VolumeCount(); ++slot) {
    Region region;
    if (!FindRegion(slot, &region, error)) return false;
    m_regions.push_back(std::move(region));
  }
  return true;
}

// The region runs from the record's start to the furthest byte any part of the volume uses: the
// tree start, the file area, or the end of any file's description.
bool CCatalogueEditor::FindRegion(uint32_t slot, Region* region, std::string* error) {
  const std::string which = "volume #" + std::to_string(slot);
  if (!m_doc->ReadVolume(slot, region->record)) {
    *error = which + " cannot be read; the catalogue is left as it is";
    return false;
  }
  const CVolumeRecord& r = region->record;
  int64_t end = std::max<int64_t>(r.m_treeStart, r.m_fileArea);
  const bool incomplete = m_doc->WalkVolumes(
      slot, slot,
      [&](WalkStep& step) {
        if (step.file != nullptr) {
          const CFileItem& f = *step.file;
          end = std::max(end, f.m_descriptionPos + int64_t(f.m_descriptionLength));
        }
        return true;
      },
      0);
  // The tree lies between the record and the file area in every catalogue written by
  // this program; anything else cannot be moved as one piece.
  if (incomplete || r.m_fileArea < r.m_treeStart || r.m_recordStart < int64_t(kVolumeTableOffset)) {
    *error = which +
             " is damaged or laid out in a way this program cannot move; the "
             "catalogue is left as it is";
    return false;
  }
  // The record's own count of its bytes, when it covers everything found.
  const int64_t stated = r.m_recordStart + int64_t(r.m_sizeInCatalogue);
  // The record's own size only widens the region, and only when it still fits inside the file; a
  // larger stated size is ignored.
  if (stated > end && stated <= int64_t(m_bytes.size())) end = stated;
  if (end > int64_t(m_bytes.size())) {
    *error = which + " runs past the end of the file; the catalogue is left as it is";
    return false;
  }
  // The narrowing casts rely on the catalogue, and so every position in it, being held in memory
  // as read.
  region->start = uint32_t(r.m_recordStart);
  region->end = uint32_t(end);
  return true;
}

std::optional<uint32_t> CCatalogueEditor::FindVolume(const std::string& text,
                                                     std::string* error) const {
  // "#" alone is not a slot and falls through to a lookup by name. At most ten digits are taken,
  // so the sum cannot overflow; "#12" gives slot 12 when at least 13 volumes exist.
  if (text.size() > 1 && text[0] == '#') {
    uint64_t slot = 0;
    bool digits = text.size() <= 11;
    for (size_t i = 1; i < text.size(); ++i) {
      digits = digits && text[i] >= '0' && text[i] <= '9';
      slot = slot * 10 + uint64_t(text[i] - '0');
    }
    if (digits && slot < m_regions.size()) return uint32_t(slot);
    *error = "no volume " + text;
    return std::nullopt;
  }
  // Names are compared in the catalogue's ANSI spelling, exactly and case by case.
  const std::string ansi = Utf8ToAnsi(text);
  std::optional<uint32_t> found;
  for (uint32_t slot = 0; slot < m_regions.size(); ++slot) {
    if (m_regions[slot].record.m_name != ansi) continue;
    if (found) {
      *error = "more than one volume is named \"" + text + "\"; name it by #slot";
      return std::nullopt;
    }
    found = slot;
  }
  if (!found) *error = "no volume named \"" + text + "\"";
  return found;
}

std::optional<std::vector<uint8_t>> CCatalogueEditor::BuildWithAdded(const RegionBuilder& region,
                                                                     std::string* error) const {
  // Using VolumeCount as the slot means no existing region matches it in Build's loop, so the new
  // one goes last.
  return Build(Change::Add, VolumeCount(), region, nullptr, error);
}

std::optional<std::vector<uint8_t>> CCatalogueEditor::BuildWithReplaced(uint32_t slot,
                                                                        const RegionBuilder& region,
                                                                        const CategoryRemap& remap,
                                                                        std::string* error) const {
  return Build(Change::Replace, slot, region, &remap, error);
}

std::optional<std::vector<uint8_t>> CCatalogueEditor::BuildWithRemoved(uint32_t slot,
                                                                       std::string* error) const {
  return Build(Change::Remove, slot, {}, nullptr, error);
}

std::optional<std::vector<uint8_t>> CCatalogueEditor::Build(Change change, uint32_t slot,
                                                            const RegionBuilder& region,
                                                            const CategoryRemap* remap,
                                                            std::string* error) const {
  // Reset on each call; it is mutable so const Build* calls can report DroppedReferences.
  m_dropped = 0;
  CCatalogueWriter writer;
  if (m_new) {
    writer.SetCreationTime(m_creationTime);
  } else {
    // For an existing catalogue its header values are carried over; counts and positions are left
    // for the writer to fill.
    const CatalogueHeader h = ParseHeader(m_rawHeader.data());
    writer.SetVersion(h.version).SetVolumeSlots(h.volumeSlots).SetReadOnly(h.readOnly);
    writer.SetCreationTime(h.CreationTime()).SetRawPasswordBlock(h.password);
    writer.SetReserved(h.reserved);
  }
  // An empty new region means the builder failed; remember it to report.
  bool regionFailed = false;
  // The builder is called with the catalogue position where the region will start; an empty result
  // is the builder's way to fail.
  auto fresh = [&](uint32_t start) {
    std::vector<uint8_t> bytes = region(start);
    regionFailed = bytes.empty();
    return bytes;
  };
  for (uint32_t i = 0; i < m_regions.size(); ++i) {
    // The slot being replaced gets the fresh region in its place; a removed slot is simply
    // skipped, so later slots move down.
    if (i == slot && change != Change::Add) {
      if (change == Change::Replace) writer.AddVolume(fresh);
      continue;
    }
    const Region& old = m_regions[i];
    writer.AddVolume([this, &old](uint32_t start) {
      std::vector<uint8_t> bytes(m_bytes.begin() + old.start, m_bytes.begin() + old.end);
      // Only the absolute file area position changes; for example a region read at 1000 with its
      // file area at 1400, moved to 600, gets 1000.
      PatchU32(bytes, kVolumeOffFileArea, old.record.m_fileArea - old.start + start);
      return bytes;
    });
  }
  if (change == Change::Add) writer.AddVolume(fresh);

  // A new catalogue has no document, and an empty tree needs no category block.
  if (m_doc != nullptr && m_doc->Categories().Tree().Count() > 0) {
    CategoryContext context{slot, change == Change::Remove, remap, &m_dropped};
    std::vector<CategorySpec> top;
    ConvertChildren(m_doc->Categories().Tree().Root(), context, &top);
    // The converted tree is captured by value so it is still alive when the writer calls the
    // lambda.
    writer.SetCategoryBlock([top](uint32_t) { return BuildCategoryBlock(top); });
  }
  auto bytes = writer.Build();
  // Checked before the size, so a failed builder is reported as such even if the writer produced
  // bytes.
  if (regionFailed) {
    *error = "the new volume could not be built";
    return std::nullopt;
  }
  if (!bytes || bytes->size() > kMaxCatalogueSize) {
    *error = bytes ? "the catalogue would pass 4 GB, the most its positions can address"
                   : "the catalogue header cannot be written";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace qv

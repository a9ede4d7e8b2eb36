/*
 * Builds a volume's folder tree and the rows of the list views from the catalogue.
 * ReadVolumeFolders reads the volume record and the root entry, then ReadChildLists walks the
 * nested child lists into a CNodeTree. ReadFolderToList and ListVolumes fill row vectors for one
 * folder's contents and for all the volumes. Each public reader holds a CPositionKeeper so the
 * caller's file position comes back.
 */
#include "catalogue/FolderTree.h"

#include <algorithm>
#include <memory>
#include <string>

#include "catalogue/DescriptionBlock.h"
#include "catalogue/DisplayName.h"
#include "catalogue/FileEntryStream.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

void Report(uint32_t id) {
  qv::ShowMessage(qv::ViewerStrings(), id, qv::MsgButtons::Ok, qv::MsgIcon::Error);
}

// Reads child lists without recursion: `open` holds the node that receives the
// items of each open level, or nullptr for a level below a hidden folder. False on a
// read failure.
bool ReadChildLists(CCatalogueFile& file, CNodeTree& tree, CFolderNode* parent,
                           int64_t treeStart, bool forView, bool hideTrash) {
  // Each nonzero item pushes a level and each 0 pops one. For example, "item, entry A, 0, 0"
  // pushes A above the parent, pops A, then pops the parent, and the loop ends.
  std::vector<CFolderNode*> open;
  open.push_back(parent);
  // Every entry is read into one reused node, so hidden entries never allocate.
  CFolderNode scratch;
  while (!open.empty()) {
    uint32_t item = 0;
    if (!file.ReadU32(&item)) return false;
    if (item == 0) {
      open.pop_back();
      continue;
    }
    CFolderNode* owner = open.back();
    // Taken before the entry is read, so m_entryOffset is the entry's start relative to the tree
    // start.
    const int64_t offset = file.Tell() - treeStart;
    if (!ReadFolderEntry(file, scratch)) return false;
    // A hidden folder still pushes a level (nullptr), so its child list is consumed and everything
    // below it is dropped too.
    if (owner == nullptr || (hideTrash && scratch.m_rating == kTrashRating)) {
      open.push_back(nullptr);
      continue;
    }
    CFolderNode* node = new CFolderNode;
    std::swap(node->m_name, scratch.m_name);
    node->m_attributes = scratch.m_attributes;
    node->m_commentSlot = scratch.m_commentSlot;
    node->m_rating = scratch.m_rating;
    node->m_time = scratch.m_time;
    node->m_size = scratch.m_size;
    node->m_fileListOffset = scratch.m_fileListOffset;
    node->m_fileCount = scratch.m_fileCount;
    node->m_ratingPos = scratch.m_ratingPos;
    node->m_entryOffset = offset;
    // Only archives get a decorated name here; letter case is applied later.
    node->m_displayName = forView ? qv::FolderDisplayName(*node, qv::kShowAsStored) : node->m_name;
    tree.AddChild(owner, node);
    open.push_back(node);
  }
  return true;
}

}  // namespace

bool ReadFolderTreeIntoView(CCatalogueFile& file, CNodeTree& tree, CFolderNode* parent,
                            int64_t treeStart, bool hideTrash) {
  return ReadChildLists(file, tree, parent, treeStart, true, hideTrash);
}

bool ReadFolderTreeIntoStore(CCatalogueFile& file, CNodeTree& tree, CFolderNode* parent,
                             int64_t treeStart) {
  return ReadChildLists(file, tree, parent, treeStart, false, false);
}

CFolderNode* ReadVolumeFolders(const VolumeTable& table, uint32_t slot, CNodeTree& tree,
                               TreeVariant variant, bool hideTrash, CVolumeRecord* record) {
  tree.Clear();
  // A table with no file gives nullptr without a message.
  if (table.file == nullptr) return nullptr;
  CCatalogueFile& file = *table.file;
  CPositionKeeper keep(file);
  CVolumeRecord local;
  CVolumeRecord& volume = record != nullptr ? *record : local;
  bool ok = ReadVolume(table, slot, volume);
  CFolderNode* root = nullptr;
  if (ok) {
    root = new CFolderNode;
    tree.AddChild(tree.Root(), root);
    // The child lists are read only when the root entry was read.
    ok = ReadRootFolder(file, *root) != 0 &&
         ReadChildLists(file, tree, root, volume.m_treeStart, variant == TreeVariant::View,
                        hideTrash && variant == TreeVariant::View);
    // The root shows its plain name, even for archives.
    root->m_displayName = root->m_name;
  }
  if (ok) return root;
  // On failure nothing partial stays: the whole tree is cleared.
  tree.Clear();
  Report(113);
  return nullptr;
}

void FillRowFromFolder(const CFolderNode& folder, CFileItem& row) {
  row.m_name = folder.m_name;
  row.m_attributes = folder.m_attributes;
  row.m_time = folder.m_time;
  row.m_size = folder.m_size;
  row.m_rating = folder.m_rating;
  row.m_commentSlot = folder.m_commentSlot;
  row.m_ratingPos = folder.m_ratingPos;
  // The row keeps a pointer back to its node, so the node must outlive the row.
  row.m_folder = const_cast<CFolderNode*>(&folder);
}

namespace {

// The subfolder and archive rows of `folder`, as the options say.
void ListFolderRows(const CFolderNode& folder, const ListOptions& options, FileRows& rows,
                    ListTotals& totals) {
  for (CFolderNode* child = folder.FirstFolder(); child != nullptr; child = child->NextFolder()) {
    const bool archive = child->IsArchive();
    // Archives count in the totals like files; folders do not.
    if (archive ? !options.showArchives : !options.showFolders) continue;
    if (options.hideTrash && child->m_rating == kTrashRating) continue;
    auto row = std::make_unique<CFileItem>();
    FillRowFromFolder(*child, *row);
    if (archive) {
      totals.totalSize += child->m_size;
      ++totals.fileCount;
    }
    rows.push_back(std::move(row));
  }
}

// The folder's file entries; reports what ended the listing early.
bool ListFileRows(CCatalogueFile& file, const CVolumeRecord& volume, const CFolderNode& folder,
                  const ListOptions& options, FileRows& rows, ListTotals& totals) {
  const int64_t pos = int64_t(volume.m_fileArea) + folder.m_fileListOffset;
  if (folder.m_fileCount == 0) return true;
  CFileEntryStream entries(file);
  entries.SetPosition(pos);
  const int64_t remaining = file.Size() - pos;
  // Bounds the reservation by how many minimal entries fit in the rest of the file, so a damaged
  // count of millions reserves only what could really be there.
  const uint64_t fit = remaining > 0 ? uint64_t(remaining) / kFileEntryMinSize : 0;
  rows.reserve(rows.size() + size_t(std::min<uint64_t>(folder.m_fileCount, fit)));
  for (uint32_t i = 0; i < folder.m_fileCount; ++i) {
    auto row = std::make_unique<CFileItem>();
    if (!entries.Next(*row)) {
      Report(113);
      return false;
    }
    // The callback runs before Skip; it may move the file position, because the stream seeks again
    // when it refills.
    if (row->m_descriptionLength != 0 && options.examineDescription)
      options.examineDescription(*row);
    // Moves past the blocks to the next entry.
    entries.Skip(uint64_t(row->m_contentsLength) + row->m_descriptionLength);
    // Trash rows are dropped only after the skip, so the stream stays aligned; they add nothing to
    // the totals.
    if (options.hideTrash && row->m_rating == kTrashRating) continue;
    totals.totalSize += row->m_size;
    ++totals.fileCount;
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

ListTotals ReadFolderToList(CCatalogueFile& file, const CVolumeRecord& volume,
                            const CFolderNode& folder, const ListOptions& options, FileRows& rows) {
  ListTotals totals;
  rows.clear();
  CPositionKeeper keep(file);
  // ".." is always the first row, even when the listing fails.
  auto parentRow = std::make_unique<CFileItem>();
  parentRow->m_name = "..";
  parentRow->m_attributes = kAttrDirectory;
  rows.push_back(std::move(parentRow));
  ListFolderRows(folder, options, rows, totals);
  // Rows read before the failure are kept.
  if (!ListFileRows(file, volume, folder, options, rows, totals)) totals.complete = false;
  return totals;
}

uint64_t ListVolumes(const VolumeTable& table, VolumeRows& rows) {
  rows.clear();
  uint64_t sum = 0;
  if (table.file == nullptr) return 0;
  CPositionKeeper keep(*table.file);
  // The count is bounded by the positions actually present.
  const uint32_t count = std::min<uint64_t>(table.count, table.positions.size());
  for (uint32_t slot = 0; slot < count; ++slot) {
    auto record = std::make_unique<CVolumeRecord>();
    // An unreadable record still gets a row, its slot and a share of the sum.
    if (!ReadVolume(table, slot, *record)) Report(113);
    record->m_slot = slot;
    sum += record->m_totalSize;
    rows.push_back(std::move(record));
  }
  return sum;
}

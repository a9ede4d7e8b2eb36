// The document's operations on volumes, folders, files and categories: thin wrappers
// that hand the document's file, volume table, kept volume records, folder store and
// category tree to the readers and walks.
#include "catalogue/CQuorvaneDoc.h"

#include "catalogue/OutOfMemory.h"

VolumeTable CQuorvaneDoc::Volumes() {
  VolumeTable table;
  table.file = m_file.get();
  if (m_file != nullptr && m_volumePositions != nullptr) {
    table.positions = std::span<const uint32_t>(m_volumePositions.get(), m_header.volumeSlots);
    table.count = m_header.volumeCount;
  }
  table.loaded = m_loadedVolumes;
  return table;
}

bool CQuorvaneDoc::ReadVolume(uint32_t slot, CVolumeRecord& record) {
  if (m_file == nullptr) return false;
  const int64_t saved = m_file->Tell();
  const bool ok = ::ReadVolume(Volumes(), slot, record);
  return m_file->Seek(saved, 1) && ok;
}

CVolumeRecord* CQuorvaneDoc::FindVolumeNode(const CVolumeRecord& record) {
  return ::FindVolumeNode(Volumes(), record);
}

// The document's operations are where running out of memory ends an operation
// (message 116); what they fill is left empty or as far as it got.

uint64_t CQuorvaneDoc::ListVolumes(VolumeRows& rows) {
  return qv::GuardMemory(uint64_t(0), [&] { return ::ListVolumes(Volumes(), rows); });
}

CFolderNode* CQuorvaneDoc::ReadVolumeFolders(uint32_t slot, CNodeTree& tree, bool hideTrash,
                                             CVolumeRecord* record) {
  CFolderNode* root = qv::GuardMemory(static_cast<CFolderNode*>(nullptr), [&] {
    return ::ReadVolumeFolders(Volumes(), slot, tree, TreeVariant::View, hideTrash, record);
  });
  if (root == nullptr) tree.Clear();
  return root;
}

ListTotals CQuorvaneDoc::ReadFolderToList(const CVolumeRecord& volume, const CFolderNode& folder,
                                          const ListOptions& options, FileRows& rows) {
  if (m_file == nullptr) return {0, 0, false};
  return qv::GuardMemory(ListTotals{0, 0, false}, [&] {
    return ::ReadFolderToList(*m_file, volume, folder, options, rows);
  });
}

bool CQuorvaneDoc::WalkVolumes(uint32_t first, uint32_t last, const WalkCallback& callback,
                               uint32_t flags) {
  return qv::GuardMemory(true, [&] {  // true: incomplete
    return ::WalkVolumes(Volumes(), m_folderStore, first, last, callback, flags);
  });
}

bool CQuorvaneDoc::WalkCategories(std::span<CTreeNode* const> folders,
                                  const CategoryCallback& callback) {
  return qv::GuardMemory(true, [&] { return ::WalkCategories(m_file.get(), folders, callback); });
}

// Opening, step 11: the category tree and its index. A failure has shown message
// 113 and left the tree empty.
bool CQuorvaneDoc::LoadCategories() {
  return m_categories.Load(Volumes(), m_header.categoryPosition);
}

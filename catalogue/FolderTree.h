// A volume's folder tree in memory, and the two listings the views show: the
// contents of one folder (ReadFolderToList) and the volumes (ListVolumes).
//
// Folder tree on disk, from the tree start:
//   4 bytes "present"; when nonzero the root folder entry follows;
//   then the root's child list: items, each a nonzero 4-byte value, a folder entry
//   and that folder's own child list; a 4-byte 0 ends a list. Depth first, parents
//   before children.
// In memory: below CNodeTree::Root() one CFolderNode for the volume's root (an
// empty folder with no files when it is absent), below it the folders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/CFileItem.h"
#include "catalogue/CFolderNode.h"
#include "catalogue/CTreeNode.h"
#include "catalogue/VolumeReader.h"

// Reads the child list at the current position into `tree` below `parent`, for the
// tree view: display names ("» %s" for archives), and with `hideTrash` a folder of
// rating 5 is dropped together with everything below it (still read). False on a
// read or allocation failure; what was read stays in the tree.
bool ReadFolderTreeIntoView(CCatalogueFile& file, CNodeTree& tree, CFolderNode* parent,
                            int64_t treeStart, bool hideTrash);
// The same for the walk's folder store: nothing is hidden, display names are the names.
bool ReadFolderTreeIntoStore(CCatalogueFile& file, CNodeTree& tree, CFolderNode* parent,
                             int64_t treeStart);

enum class TreeVariant { View, Store };

// Reads the record of `slot` (into `record` when given), then the whole folder tree
// of the volume into the cleared `tree` (see above). The view variant hides rated-5
// folders when `hideTrash` is set. On a read failure shows message 113, clears the
// tree and returns nullptr; otherwise the root folder node. The file position is
// restored. Allocations throw std::bad_alloc (see OutOfMemory.h).
CFolderNode* ReadVolumeFolders(const VolumeTable& table, uint32_t slot, CNodeTree& tree,
                               TreeVariant variant, bool hideTrash,
                               CVolumeRecord* record = nullptr);

struct ListOptions {
  bool showFolders = true;
  bool showArchives = true;
  bool hideTrash = false;
  // Called for each listed file entry that has a description block (the list
  // measures thumbnails here). It may read anywhere in the catalogue.
  std::function<void(CFileItem&)> examineDescription;
};

struct ListTotals {
  uint64_t totalSize = 0;  // listed files and archives
  uint32_t fileCount = 0;  // listed files and archives
  bool complete = true;    // false when a read failed
};

using FileRows = std::vector<std::unique_ptr<CFileItem>>;

// Fills `rows` (cleared first) with "..", the folder's subfolders and archives as
// the options say, then its file entries. Reports 113 through the messages interface
// when a read fails and stops there. The file position is restored.
ListTotals ReadFolderToList(CCatalogueFile& file, const CVolumeRecord& volume,
                            const CFolderNode& folder, const ListOptions& options, FileRows& rows);

// A row standing for a folder node.
void FillRowFromFolder(const CFolderNode& folder, CFileItem& row);

using VolumeRows = std::vector<std::unique_ptr<CVolumeRecord>>;

// One row per volume (slots 0 .. count - 1); a record that cannot be read shows 113
// and keeps its row. Returns the sum of the total sizes. The file position is restored.
uint64_t ListVolumes(const VolumeTable& table, VolumeRows& rows);

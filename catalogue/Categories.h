// Categories: the category tree of a catalogue, its index from catalogued entries to
// the categories holding them, and the category walk.
//
// Category block (at the header's category position; 0: no categories):
// OFFSET | WIDTH | FIELD
// 0      | 4     | magic "CATT"
// 4      | 4     | block version (a block is accepted with the magic or version 0 or 1)
// 8      | 4     | not interpreted
// 12     | ...   | the top-level item list
// An item list is a sequence of items, each a nonzero 4-byte value, the item and the
// item's own child list; a 4-byte 0 ends a list (depth first, parents first).
//
// Category folder item (flags has 0x40):  4 flags | counted name
// Reference item:                          4 flags | 4 entry offset | 4 volume slot |
//                                          counted path of the containing folder
// The entry offset of a file is relative to the volume's file area, of a folder to
// the volume's tree start; a volume reference does not use it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/CFileItem.h"
#include "catalogue/CTreeNode.h"
#include "catalogue/VolumeReader.h"

constexpr uint32_t kCategoryBlockMagic = 0x54544143;  // "CATT"
constexpr size_t kCategoryBlockHeaderSize = 12;

// Item flags.
constexpr uint32_t kCategoryRefVolume = 0x01;
constexpr uint32_t kCategoryRefFile = 0x08;
constexpr uint32_t kCategoryRefFolder = 0x10;
constexpr uint32_t kCategoryIsFolder = 0x40;
constexpr uint32_t kCategoryExpanded = 0x100;

class CCategoryFolder : public CTreeNode {
 public:
  uint32_t m_flags = kCategoryIsFolder;
  std::string m_name;
};

// A reference to a volume, folder or file, resolved when it was loaded.
class CCategoryItem : public CTreeNode {
 public:
  uint32_t m_flags = 0;
  uint32_t m_entryOffset = 0;
  uint32_t m_slot = 0;
  std::string m_path;  // the containing folder inside the volume, "\" separated
  std::string m_volumeName;
  // The referenced entry. A volume reference carries the volume's name, total size,
  // added time, the volume type as its rating and kAttrVolumeRow.
  CFileItem m_item;

  bool IsVolume() const { return (m_flags & kCategoryRefVolume) != 0; }
  bool IsFile() const { return !IsVolume() && (m_flags & kCategoryRefFile) != 0; }
  bool IsFolder() const { return !IsVolume() && !IsFile(); }
  // The index key: catalogue position of the entry's rating word; 0 for a volume.
  int64_t Key() const { return m_item.m_ratingPos; }
};

// Reads one item at the current position (flags first) and resolves a reference;
// the file is left after the item's fields. nullptr on a read failure, a slot beyond
// the volume position table or an entry that cannot be read.
CTreeNode* ReadCategoryItem(const VolumeTable& table);

// Events of the category walk.
constexpr int kCategoryEnter = 1;
constexpr int kCategoryItem = 2;
constexpr int kCategoryLeave = 3;

// (node, event); the final call has no node and the event kCategoryLeave.
using CategoryCallback = std::function<bool(CTreeNode* node, int event)>;

// For each of `folders` that is a category folder: enter, its items, its subfolders
// (each: enter, its children the same way, leave), leave. Other nodes are passed
// over. Finally one call (nullptr, leave). A false return stops the walk (the final
// call is still made). Restores the position of `file` when given. Returns true
// when the walk was cut short or failed.
bool WalkCategories(CCatalogueFile* file, std::span<CTreeNode* const> folders,
                    const CategoryCallback& callback);

class CCategories {
 public:
  // Loads the block at `position` (0: succeeds empty). On failure shows message
  // 113, clears the tree and returns false. References whose resolved name is empty
  // are dropped with their child lists.
  bool Load(const VolumeTable& table, uint32_t position);
  void Clear();

  CNodeTree& Tree() { return m_tree; }
  const CNodeTree& Tree() const { return m_tree; }
  // The top-level nodes (folders and references) in order.
  std::vector<CTreeNode*> TopLevel() const;
  // Every reference inside a category folder, sorted by Key(); equal keys keep the
  // walk order.
  const std::vector<CCategoryItem*>& Index() const { return m_index; }

  // First index and number of index entries whose key is `key`.
  std::optional<std::pair<size_t, size_t>> FindCategoryRange(int64_t key) const;
  // The category paths of the entries with key `position`, one per line ("\n").
  std::string CategoriesOfEntry(int64_t position) const;
  // The same for the volume references to `slot`.
  std::string CategoriesOfVolume(uint32_t slot) const;

 private:
  bool ReadItems(const VolumeTable& table);
  void BuildIndex();

  CNodeTree m_tree;
  std::vector<CCategoryItem*> m_index;
};

// The names of the category folders from the top level down to the node's parent,
// each followed by "/" ("A/B/" for an item in B inside A).
std::string CategoryPath(const CTreeNode* node);
// The category folder whose own path is `path` ("A/B/", the final "/" optional), the
// first in walk order when names repeat; nullptr when there is none.
CTreeNode* FindCategoryByPath(const CCategories& categories, std::string path);

// CFolderNode: one folder (or catalogued archive) of a volume's folder tree, as read
// from its folder entry (layout in VolumeReader.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/CTreeNode.h"

constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrSystem = 0x04;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchiveBit = 0x20;
constexpr uint32_t kAttrCompressed = 0x800;
// A catalogued archive file, stored in the folder tree like a folder.
constexpr uint32_t kAttrArchiveFile = 0x8000;
// Added by the lists, never stored: a category folder row and a volume row.
constexpr uint32_t kAttrCategoryRow = 0x10000;
constexpr uint32_t kAttrVolumeRow = 0x20000;

// The rating that "Hide Trash" hides.
constexpr uint16_t kTrashRating = 5;

class CFolderNode : public CTreeNode {
 public:
  std::string m_name;
  uint16_t m_attributes = 0;
  uint16_t m_commentSlot = 0;  // bits 0-12 of the slot-and-rating word; 0: no comment
  uint8_t m_rating = 0;        // bits 13-15
  uint64_t m_time = 0;         // FILETIME
  uint64_t m_size = 0;
  uint32_t m_fileListOffset = 0;  // relative to the volume's file area
  uint32_t m_fileCount = 0;

  int64_t m_entryOffset = 0;  // the entry's position relative to the tree start
  int64_t m_ratingPos = 0;    // catalogue position of the slot-and-rating word

  // For the tree view: the name it shows ("» name" for an archive) and its item.
  std::string m_displayName;
  void* m_viewItem = nullptr;

  bool IsArchive() const { return (m_attributes & kAttrArchiveFile) != 0; }
  CFolderNode* FirstFolder() const { return static_cast<CFolderNode*>(FirstChild()); }
  CFolderNode* NextFolder() const { return static_cast<CFolderNode*>(Next()); }

  // A volume's tree is thousands of nodes, read anew for each walk: they come from a
  // pool of huge-page regions, which costs a few page faults where single allocations
  // would fault page by page. Out of memory throws std::bad_alloc as new does.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;
};

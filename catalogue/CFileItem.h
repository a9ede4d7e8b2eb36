// CFileItem: one row of the file list (a file entry, or a folder or archive standing
// for its folder node), and the item that the volume walk hands to its callback.
#pragma once

#include <cstdint>
#include <string>

class CFolderNode;

// A size whose 8-byte value has both halves 0xFFFFFFFF is unknown (shown as "?").
constexpr uint64_t kUnknownSize = 0xFFFFFFFFFFFFFFFFull;

class CFileItem {
 public:
  std::string m_name;
  uint32_t m_attributes = 0;  // file attribute bits; lists add kAttrCategoryRow/kAttrVolumeRow
  uint64_t m_time = 0;        // FILETIME
  uint64_t m_size = 0;
  uint32_t m_contentsLength = 0;
  uint32_t m_descriptionLength = 0;
  // Catalogue positions (0 when the row has none).
  int64_t m_entryPos = 0;
  int64_t m_ratingPos = 0;
  int64_t m_contentsPos = 0;
  int64_t m_descriptionPos = 0;
  uint16_t m_rating = 0;
  // Folder rows only.
  uint16_t m_commentSlot = 0;
  CFolderNode* m_folder = nullptr;
  // For the list's thumbnail mode: the image made for this row and its fill generation.
  int m_imageIndex = -1;
  uint32_t m_imageGeneration = 0;

  // A row made from a folder node (a folder or an archive).
  bool IsFolderRow() const { return m_folder != nullptr; }
  bool HasUnknownSize() const { return m_size == kUnknownSize; }
  bool HasContents() const { return m_contentsLength != 0; }
  bool HasDescription() const { return m_descriptionLength != 0; }
};

#include "catalogue/EntryComments.h"

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CFileItem.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/Contents.h"
#include "catalogue/RowText.h"

namespace qv {

std::string FolderComment(CCatalogueFile& file, const CVolumeRecord& volume, uint32_t slot) {
  if (slot == 0 || !volume.HasComments()) return {};
  return ReadCommentSlot(file, volume, slot).value_or(std::string());
}

std::string VolumeComment(CCatalogueFile& file, const CVolumeRecord& volume) {
  // A volume without room for comments simply has none here; the message that the
  // reader gives for it belongs to commands that ask for the comment explicitly.
  if (!volume.HasComments()) return {};
  return ReadCommentSlot(file, volume, 0).value_or(std::string());
}

std::string EntryComment(CCatalogueFile& file, const CVolumeRecord* volume, const CFileItem& item) {
  if (IsParentRow(item)) return {};
  if (item.IsFolderRow()) return volume ? FolderComment(file, *volume, item.m_commentSlot) : "";
  if (!item.HasDescription()) return {};
  std::string text;
  if (!ReadDescription(file, volume, item, &text)) return {};
  return text;
}

}  // namespace qv

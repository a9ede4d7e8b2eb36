#include "tools/qvcat/ListingText.h"

#include "catalogue/CFolderNode.h"
#include "catalogue/DisplayName.h"
#include "catalogue/EntryComments.h"
#include "catalogue/Statistics.h"

namespace qvcat {
namespace {

bool Setting(const char* name, uint32_t fallback) {
  return qv::ReadViewerDword("Settings", name, fallback) != 0;
}

}  // namespace

ListingSettings LoadListingSettings() {
  ListingSettings s;
  s.text.show = qv::ShowSetting();
  s.text.onlyBytes = Setting("Only Bytes", 0);
  s.text.showSystemIcons = Setting("Show System Icons", 1);
  s.text.showFiles = Setting("Show Files", 1);
  s.showFolders = Setting("Show Folders", 1);
  s.showArchives = Setting("Show Archives", 1);
  s.hideTrash = Setting("Hide Trash", 0);
  return s;
}

std::vector<std::string> VolumeCells(CCatalogueFile& file, const CVolumeRecord& volume) {
  std::vector<std::string> cells;
  for (int column = 0; column < qv::kVolColumns; ++column)
    cells.push_back(qv::VolumeRowText(
        volume, column, [&file](const CVolumeRecord& v) { return qv::VolumeComment(file, v); }));
  return cells;
}

std::vector<std::string> FileCells(CCatalogueFile& file, const CVolumeRecord& volume,
                                   const CFileItem& row, const ListingSettings& settings,
                                   CMimeTypeNames& names) {
  // The desktop's name: a folder's, else that of the extension (archives too).
  const auto typeName = [&names](const CFileItem& item) {
    const bool archive = item.IsFolderRow() && item.m_folder->IsArchive();
    if (qv::IsFolderLike(item) && !archive) return names.FolderTypeName();
    return names.TypeName(NameExtension(item.m_name));
  };
  const auto comment = [&file, &volume](const CFileItem& item) {
    return qv::EntryComment(file, &volume, item);
  };
  std::vector<std::string> cells;
  for (int column = 0; column < qv::kFileColumns; ++column)
    cells.push_back(qv::FileRowText(row, column, settings.text, typeName, comment));
  return cells;
}

}  // namespace qvcat

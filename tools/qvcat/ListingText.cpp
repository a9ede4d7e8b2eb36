/*
 * Turns catalogue records into the cell texts of qvcat's listings, using the viewer's row
 * formatting and the viewer's stored settings. LoadListingSettings is read once and passed to
 * every FileCells call. VolumeCells and FileCells each return one ANSI string per column of the
 * volume list and the file list, in column order.
 */
#include "tools/qvcat/ListingText.h"

#include "catalogue/CFolderNode.h"
#include "catalogue/DisplayName.h"
#include "catalogue/EntryComments.h"
#include "catalogue/Statistics.h"
#include "catalogue/ViewerSettings.h"

namespace qvcat {

ListingSettings LoadListingSettings() {
  qv::ViewerSettings viewer;  // the viewer's defaults, then its stored values
  // Stored values overwrite the defaults the struct was built with; the numeric flags become
  // booleans by comparing with zero.
  qv::LoadSettings(&viewer);
  ListingSettings s;
  s.text.show = viewer.show;
  s.text.onlyBytes = viewer.onlyBytes != 0;
  s.text.showSystemIcons = viewer.showSystemIcons != 0;
  s.text.showFiles = viewer.showFiles != 0;
  s.showFolders = viewer.showFolders != 0;
  s.showArchives = viewer.showArchives != 0;
  s.hideTrash = viewer.hideTrash != 0;
  return s;
}

std::vector<std::string> VolumeCells(CCatalogueFile& file, const CVolumeRecord& volume) {
  std::vector<std::string> cells;
  // One cell per column index from 0 up to kVolColumns. The comment callback reads from the
  // catalogue file only when a column asks for it.
  for (int column = 0; column < qv::kVolColumns; ++column)
    cells.push_back(qv::VolumeRowText(
        volume, column, [&file](const CVolumeRecord& v) { return qv::VolumeComment(file, v); }));
  return cells;
}

std::vector<std::string> FileCells(CCatalogueFile& file, const CVolumeRecord& volume,
                                   const CFileItem& row, const ListingSettings& settings) {
  // The desktop's name: a folder's, else that of the extension (archives too).
  const auto typeName = [](const CFileItem& item) {
    // An archive is a folder row whose folder is an archive. It takes the type name of its
    // extension, as a file would, while other folder-like rows get the folder type name.
    const bool archive = item.IsFolderRow() && item.m_folder->IsArchive();
    if (qv::IsFolderLike(item) && !archive) return qv::FolderType().name;
    return qv::ExtensionType(NameExtension(item.m_name)).name;
  };
  // Captures the file and the volume by reference, so it must not outlive this call.
  const auto comment = [&file, &volume](const CFileItem& item) {
    return qv::EntryComment(file, &volume, item);
  };
  std::vector<std::string> cells;
  for (int column = 0; column < qv::kFileColumns; ++column)
    cells.push_back(qv::FileRowText(row, column, settings.text, typeName, comment));
  return cells;
}

}  // namespace qvcat

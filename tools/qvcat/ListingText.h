// Rows of the listings that qvcat prints: volume rows (the volume-list columns) and
// folder-contents rows (the file-list columns), as the viewer's lists show them
// (catalogue/RowText.h), and the viewer settings that shape them.
#pragma once

#include <string>
#include <vector>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CFileItem.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/RowText.h"
#include "platform/DesktopTypes.h"

namespace qvcat {

struct ListingSettings {
  qv::RowTextOptions text;   // "Show", "Only Bytes", "Show System Icons", "Show Files"
  bool showFolders = true;   // "Show Folders"
  bool showArchives = true;  // "Show Archives"
  bool hideTrash = false;    // "Hide Trash"
};

// The viewer's values of its section "Settings".
ListingSettings LoadListingSettings();

// Name, files, folders, size, added "date time", comment (slot 0, CR LF as ", ").
std::vector<std::string> VolumeCells(CCatalogueFile& file, const CVolumeRecord& volume);
// Name ("*" before it with stored contents), rating, size, type (the desktop's),
// modified, attributes, comment or description (one line).
std::vector<std::string> FileCells(CCatalogueFile& file, const CVolumeRecord& volume,
                                   const CFileItem& row, const ListingSettings& settings);

}  // namespace qvcat

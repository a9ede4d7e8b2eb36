// Cells of the listings that qvcat prints: volume rows (the volume-list columns) and
// folder-contents rows (the file-list columns), as ANSI texts, and the viewer
// settings that shape them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CFileItem.h"
#include "catalogue/CVolumeRecord.h"

namespace qvcat {

struct ListingSettings {
  uint32_t show = 0;         // "Show": letter case of names (catalogue/DisplayName.h)
  bool onlyBytes = false;    // "Only Bytes"
  bool showFiles = true;     // "Show Files"
  bool showFolders = true;   // "Show Folders"
  bool showArchives = true;  // "Show Archives"
  bool hideTrash = false;    // "Hide Trash"
};

// The viewer's values of its section "Settings".
ListingSettings LoadListingSettings();

// Name, files, folders, size, added "date time", comment (slot 0, CR LF as ", ").
std::vector<std::string> VolumeCells(CCatalogueFile& file, const CVolumeRecord& volume);
// Name (in the letter case of "Show", "*" before it with stored contents), rating, size, type,
// modified, attributes, comment or description (one line).
std::vector<std::string> FileCells(CCatalogueFile& file, const CVolumeRecord& volume,
                                   const CFileItem& row, const ListingSettings& settings);

}  // namespace qvcat

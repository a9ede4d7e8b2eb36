// Comments and descriptions of list entries and tree items, read on demand from the
// catalogue through the core's readers. Every reader restores the file position.
#pragma once

#include <string>

class CCatalogueFile;
class CFileItem;
class CFolderNode;
class CVolumeRecord;

namespace qv {

// A folder's or archive's comment slot ("" without one).
std::string FolderComment(CCatalogueFile& file, const CVolumeRecord& volume, uint32_t slot);
// Slot 0 of the volume's comment area.
std::string VolumeComment(CCatalogueFile& file, const CVolumeRecord& volume);
// A file's description text, or a folder row's comment slot.
std::string EntryComment(CCatalogueFile& file, const CVolumeRecord* volume, const CFileItem& item);

}  // namespace qv

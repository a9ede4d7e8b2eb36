// Finds a catalogued item by its path "Volume\folder\file" ("/" is accepted as the
// separator when the path holds no "\"): a volume, a folder or archive, or a file.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/CFileItem.h"
#include "catalogue/CVolumeRecord.h"

class CQuorvaneDoc;

namespace qvcat {

struct FoundItem {
  enum Kind { kVolume, kFolder, kFile } kind = kFile;
  CVolumeRecord volume;
  CFileItem file;            // kFile: the entry (its folder pointer is cleared)
  uint16_t commentSlot = 0;  // kFolder: the folder's comment slot
};

// `utf8Path` as typed; false when nothing has that path.
bool FindItem(CQuorvaneDoc& doc, const std::string& utf8Path, FoundItem* out);

}  // namespace qvcat

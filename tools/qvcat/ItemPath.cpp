#include "tools/qvcat/ItemPath.h"

#include <algorithm>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/CTreeNode.h"
#include "catalogue/DocVolumeTable.h"
#include "catalogue/WalkVolumes.h"
#include "platform/CodePage.h"

namespace qvcat {

bool FindItem(CQuorvaneDoc& doc, const std::string& utf8Path, FoundItem* out) {
  std::string path = qv::Utf8ToAnsi(utf8Path);
  if (path.find('\\') == std::string::npos) std::replace(path.begin(), path.end(), '/', '\\');
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  CDocVolumeTable volumes(doc);
  CNodeTree store;
  bool found = false;
  std::string volumePrefix;
  WalkVolumes(volumes.Table(), store, 0, volumes.Count() ? volumes.Count() - 1 : 0,
              [&](WalkStep& s) {
                if (s.IsVolumeCall()) {
                  out->volume = *s.volume;
                  volumePrefix = s.volume->m_name + "\\";
                  // Skip volumes whose name does not start the path.
                  if (path == s.volume->m_name) {
                    out->kind = FoundItem::kVolume;
                    found = true;
                    return false;
                  }
                  if (path.rfind(volumePrefix, 0) != 0) s.control = kWalkSkipVolume;
                  return true;
                }
                if (s.file && s.path && *s.path + s.file->m_name == path) {
                  out->kind = FoundItem::kFile;
                  out->file = *s.file;
                  out->file.m_folder = nullptr;
                  found = true;
                  return false;
                }
                if (!s.file && s.folder && s.path && *s.path == path + "\\") {
                  out->kind = FoundItem::kFolder;
                  out->commentSlot = s.folder->m_commentSlot;
                  found = true;
                  return false;
                }
                return true;
              },
              0);
  return found;
}

}  // namespace qvcat

/*
 * Resolves a typed path to a volume, a folder or a file. The path is converted to ANSI, "/"
 * becomes "\" when no "\" is present, and trailing separators are trimmed. Volumes are then tried
 * in slot order, and a volume whose name begins the path is walked until an entry's full path
 * equals it.
 */
#include "tools/qvcat/ItemPath.h"

#include <algorithm>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/CTreeNode.h"
#include "catalogue/VolumeReader.h"
#include "catalogue/WalkVolumes.h"
#include "platform/CodePage.h"

namespace qvcat {

bool FindItem(CQuorvaneDoc& doc, const std::string& utf8Path, FoundItem* out) {
  std::string path = qv::Utf8ToAnsi(utf8Path);
  if (path.find('\\') == std::string::npos) std::replace(path.begin(), path.end(), '/', '\\');
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  const VolumeTable volumes = doc.Volumes();
  CNodeTree store;
  for (uint32_t slot = 0; slot < volumes.count; ++slot) {
    CVolumeRecord record;
    // One unreadable volume record ends the whole search as not found.
    if (!ReadVolume(volumes, slot, record)) return false;
    // The volume is stored before any match, so `out` names the volume for a folder or file result
    // as well.
    out->volume = record;
    if (path == record.m_name) {
      out->kind = FoundItem::kVolume;
      return true;
    }
    // Only a volume whose name starts the path is walked; the walk stops at the item.
    if (path.rfind(record.m_name + "\\", 0) != 0) continue;
    bool found = false;
    WalkVolumes(
        volumes, store, slot, slot,
        [&](WalkStep& s) {
          if (s.IsVolumeCall()) return true;
          if (s.file && s.path && *s.path + s.file->m_name == path) {
            out->kind = FoundItem::kFile;
            out->file = *s.file;
            // The folder pointer refers into `store`, which is local to this function, so it is
            // cleared before the copy leaves.
            out->file.m_folder = nullptr;
            found = true;
          } else if (!s.file && s.folder && s.path && *s.path == path + "\\") {
            out->kind = FoundItem::kFolder;
            out->commentSlot = s.folder->m_commentSlot;
            found = true;
          }
          // Returning false stops the walk at the first match.
          return !found;
        },
        0);
    if (found) return true;
  }
  return false;
}

}  // namespace qvcat

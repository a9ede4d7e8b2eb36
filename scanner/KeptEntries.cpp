/*
 * Walks one volume of the catalogue from its root and collects, by catalogue path, folder comments
 * and ratings and file ratings that are non-empty or nonzero. Folder paths are built as the walk
 * goes, in a map keyed by node, so each folder's path relies on its parent having been visited
 * first.
 */
#include "scanner/KeptEntries.h"

#include <unordered_map>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/EntryComments.h"

namespace qv {

bool ReadKeptEntries(CQuorvaneDoc& doc, uint32_t slot, KeptEntries* kept) {
  CVolumeRecord record;
  if (!doc.ReadVolume(slot, record)) return false;
  // Each folder's catalogue path, built from its parent's (the root has "").
  std::unordered_map<const CTreeNode*, std::string> paths;
  auto pathOf = [&](const CTreeNode* node) -> std::string {
    // A null node, or one with no recorded path, counts as the root and gives "".
    auto it = node != nullptr ? paths.find(node) : paths.end();
    return it == paths.end() ? std::string() : it->second;
  };
  const bool incomplete = doc.WalkVolumes(
      slot, slot,
      [&](WalkStep& step) {
        if (step.IsVolumeCall() || step.IsEndOfFolder()) return true;
        if (step.file == nullptr) {
          const CFolderNode& folder = *step.folder;
          const std::string parent = pathOf(folder.Parent());
          // Names are joined with backslashes; a top folder's path is its bare name, e.g. parent
          // "A" and folder "B" give "A\B".
          const std::string path = parent.empty() ? folder.m_name : parent + "\\" + folder.m_name;
          paths[&folder] = path;
          if (folder.m_commentSlot != 0) {
            const std::string text = FolderComment(*doc.File(), *step.volume, folder.m_commentSlot);
            if (!text.empty()) kept->folderComments[path] = text;
          }
          if (folder.m_rating != 0) kept->folderRatings[path] = folder.m_rating;
          return true;
        }
        if (step.file->m_rating != 0) {
          const std::string parent = pathOf(step.folder);
          const std::string& name = step.file->m_name;
          kept->fileRatings[parent.empty() ? name : parent + "\\" + name] = step.file->m_rating;
        }
        return true;
      },
      kWalkPathsFromRoot);
  return !incomplete;
}

}  // namespace qv

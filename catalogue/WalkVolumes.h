// WalkVolumes: visits every volume, folder and file of a range of volume slots and
// calls one callback for each, in this order per volume:
//   the volume call      (volume set; no folder, no file)
//   for every folder, depth first from the volume's root:
//     the folder call    (folder and path set; not for the root)
//     one file call per file entry (file, volume and path set; folder = the
//                         containing folder, nullptr in the root)
//     the folders below, each the same way
//     the end-of-folder call (nothing set but the slot and the path; also after the root)
// A call that returns false ends the walk of that volume and marks the walk
// incomplete; a call that sets `control` to kWalkSkipVolume ends the walk of that
// volume, marking it incomplete only at the volume call. The walk goes on with the
// next slot either way. Nothing is hidden (ratings do not matter here).
//
// The folders of one volume are held in the folder store during its walk; file
// entries are read one at a time through a buffer of the walk's own, so memory does
// not grow with the number of files, and a callback may read anywhere in the
// catalogue. The file position is restored at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/CFileItem.h"
#include "catalogue/CFolderNode.h"
#include "catalogue/CTreeNode.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/FileEntryStream.h"
#include "catalogue/VolumeReader.h"

constexpr int kWalkSkipVolume = 2;
// Flag bit 0: paths start with "\" instead of the volume name and "\".
constexpr uint32_t kWalkPathsFromRoot = 0x01;

struct WalkStep {
  CFileItem* file = nullptr;
  CFolderNode* folder = nullptr;
  // The volume as the tree view keeps it (FindVolumeNode) or, when no view has it,
  // the record the walk read.
  CVolumeRecord* volume = nullptr;
  uint32_t slot = 0;
  // The current path: the start ("\" or "Volume\"), then each folder's name and "\"
  // down to the current folder. Set in folder, file and end-of-folder calls.
  const std::string* path = nullptr;
  // In/out: 0 on entry; kWalkSkipVolume skips the rest of the volume.
  int control = 0;

  bool IsVolumeCall() const { return volume != nullptr && file == nullptr && folder == nullptr; }
  bool IsEndOfFolder() const { return volume == nullptr; }
};

using WalkCallback = std::function<bool(WalkStep& step)>;

// Walks slots first .. last (clamped to the volumes present). `store` is the folder
// store, cleared before and after each volume. Returns true when the walk was
// incomplete: a callback stopped or skipped at a volume call, a volume record, its
// folder tree or a file entry could not be read, or the position could not be
// restored.
// With a `filter`, file entries whose names it refuses are passed over without a call
// (but after 1023 refused entries in a row the next one reaches the callback, so one that
// stops a walk or hands a lock over is still called often).
bool WalkVolumes(const VolumeTable& table, CNodeTree& store, uint32_t first, uint32_t last,
                 const WalkCallback& callback, uint32_t flags,
                 const IEntryNameFilter* filter = nullptr);

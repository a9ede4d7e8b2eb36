// qvcat volumes CATALOGUE: one row per volume with the volume-list columns.
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/FolderTree.h"
#include "catalogue/VolumeReader.h"
#include "tools/qvcat/ListingText.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {

// Shared with "ls" without a path. False when a record could not be read.
bool PrintVolumeRows(CQuorvaneDoc& doc) {
  const VolumeTable volumes = doc.Volumes();
  VolumeRows rows;
  ListVolumes(volumes, rows);
  bool ok = true;
  for (const auto& row : rows) {
    if (row->m_recordStart == 0) ok = false;  // left unread after message 113
    PrintRow(VolumeCells(*doc.File(), *row));
  }
  return ok;
}

namespace {

int RunVolumes(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  return PrintVolumeRows(doc) ? kExitOk : kExitFailure;
}

const Command kVolumes = {
    "volumes",
    "volumes CATALOGUE",
    "Prints one row per volume, in slot order: name, files, folders, total size,\n"
    "the date and time it was added, and its comment (line breaks as \", \").\n"
    "Cells are separated by TAB characters.\n",
    {},
    0,
    0,
    RunVolumes,
};
QVCAT_REGISTER(kVolumes);

}  // namespace
}  // namespace qvcat

/*
 * Prints the information dialog's rows for the whole catalogue or for chosen volumes. With no
 * --volume given, every slot is taken and the catalogue flag replaces the per-volume one.
 * BuildInformation fills the rows, and each row prints as its label followed by three cells.
 */
#include "tools/qvcat/InfoRows.h"

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Information.h"
#include "catalogue/VolumeReader.h"

namespace qvcat {

int PrintInformation(CQuorvaneDoc& doc, const Command& command, const ParsedArgs& args) {
  const VolumeTable volumes = doc.Volumes();
  std::vector<uint32_t> slots;
  std::string bad;
  if (!ParseVolumeSlots(args, volumes.count, &slots, &bad))
    return UsageError(command, "no volume " + bad);
  uint32_t flags = kInfoVolumes;
  if (slots.empty()) {
    flags = kInfoCatalogue;
    for (uint32_t s = 0; s < volumes.count; ++s) slots.push_back(s);
  }
  Information info;
  bool ok = BuildInformation(doc, volumes, slots, flags, args.Has("--internal"), false, &info);
  // The rows are printed even when a record failed. The error line and the failure status come
  // after them.
  for (const InformationRow& row : info.rows)
    PrintRow({row.label, row.cells[0], row.cells[1], row.cells[2]});
  if (!ok) PrintError("a volume record cannot be read");
  return ok ? kExitOk : kExitFailure;
}

}  // namespace qvcat

// qvcat info CATALOGUE: the information rows of the catalogue, cells TAB-separated.
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/CatalogueInfo.h"
#include "tools/qvcat/InfoRows.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

// Declared ahead so RunInfo can pass the command entry to PrintInformation, since kInfo is only
// defined below it.
extern const Command kInfo;

int RunInfo(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  // All rows, and the handling of --volume and --internal, come from PrintInformation, which is
  // given the parsed arguments and this command's entry for its messages.
  return PrintInformation(doc, kInfo, args);
}

const Command kInfo = {
    "info",
    "info CATALOGUE [--volume N]... [--internal]",
    "Prints the information rows of the catalogue: its name, creation time, size,\n"
    "number of volumes, number of volume slots, whether a password is set and\n"
    "whether it is read-only, then the statistics block of the totals over all\n"
    "volumes. With --volume N (a slot from 0, repeatable): the rows of those volumes\n"
    "with their statistics blocks instead; --internal adds who and where created them.\n"
    "Cells are separated by TAB characters.\n",
    {{"--volume", true, true}, {"--internal", false}},
    0,
    0,
    RunInfo,
};
QVCAT_REGISTER(kInfo);

}  // namespace
}  // namespace qvcat

// qvcat copy CATALOGUE TARGET: a byte-for-byte copy of the catalogue.
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/SaveCopy.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

int RunCopy(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  // The catalogue's own path goes into the list handed to SaveCopy, matching the help text's rule
  // that TARGET must not be the catalogue itself. Only the Copied result gives a success status.
  SaveCopyResult result = SaveCopy(*doc.File(), args.positionals[1], {doc.PathName()});
  return result == SaveCopyResult::Copied ? kExitOk : kExitFailure;
}

const Command kCopy = {
    "copy",
    "copy CATALOGUE TARGET",
    "Writes a copy of the catalogue to TARGET. A self-viewing copy yields its\n"
    "catalogue part as a plain catalogue. TARGET must not be the catalogue itself.\n",
    {},
    1,
    1,
    RunCopy,
};
QVCAT_REGISTER(kCopy);

}  // namespace
}  // namespace qvcat

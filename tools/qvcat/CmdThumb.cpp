// qvcat thumb CATALOGUE PATH -o FILE: the JPEG bytes of a file's thumbnail.
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Contents.h"
#include "tools/qvcat/ItemPath.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

extern const Command kThumb;

int RunThumb(const GlobalOptions& global, const ParsedArgs& args) {
  // -o is checked before the catalogue is opened, so a missing option costs no file access.
  if (!args.Has("-o")) return UsageError(kThumb, "option -o FILE is required");
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  FoundItem item;
  // A path that names a volume or a folder gets the same message as a path that names nothing.
  if (!FindItem(doc, args.positionals[1], &item) || item.kind != FoundItem::kFile) {
    PrintError("no such file: " + args.positionals[1]);
    return kExitFailure;
  }
  // Any failure of SaveThumbnail is reported with this one message.
  if (SaveThumbnail(*doc.File(), item.file, args.Value("-o"))) return kExitOk;
  PrintError("no thumbnail saved for " + args.positionals[1]);
  return kExitFailure;
}

const Command kThumb = {
    "thumb",
    "thumb CATALOGUE PATH -o FILE",
    "Writes the thumbnail stored for the picture or video at PATH to FILE, as the\n"
    "JPEG bytes the catalogue holds (followed by the description's trailing text).\n",
    {{"-o", true}},
    1,
    1,
    RunThumb,
};
QVCAT_REGISTER(kThumb);

}  // namespace
}  // namespace qvcat

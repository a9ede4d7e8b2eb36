// qvcat desc CATALOGUE PATH: the description or comment display text of an item.
#include <string>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Contents.h"
#include "platform/CodePage.h"
#include "tools/qvcat/ItemPath.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

// Terminal text: UTF-8, CR LF as LF, one final line end.
void PrintText(const std::string& ansi) {
  std::string text = qv::AnsiToUtf8(ansi);
  std::string out;
  // Drops each CR that directly precedes an LF, so "a\r\nb" becomes "a\nb". A lone CR, or a CR at
  // the very end, is kept.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  // Adds a line end only to nonempty text that lacks one, so empty text prints nothing at all.
  if (!out.empty() && out.back() != '\n') out += '\n';
  std::fputs(out.c_str(), stdout);
}

int RunDesc(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  FoundItem item;
  if (!FindItem(doc, args.positionals[1], &item)) {
    PrintError("no such item: " + args.positionals[1]);
    return kExitFailure;
  }
  std::string text;
  if (item.kind == FoundItem::kFile) {
    // A file shows its description. A failed read ends with a failure status, and no message is
    // printed here.
    if (!ReadDescription(*doc.File(), &item.volume, item.file, &text)) return kExitFailure;
  } else {
    // A volume always reads comment slot 0, while a folder reads its own commentSlot. For a
    // folder, slot 0 means no comment, so it prints nothing and still succeeds.
    uint32_t slot = item.kind == FoundItem::kVolume ? 0 : item.commentSlot;
    if (item.kind == FoundItem::kFolder && slot == 0) return kExitOk;  // no comment
    std::optional<std::string> comment = ReadCommentSlot(*doc.File(), item.volume, slot);
    if (!comment) return kExitFailure;
    text = *comment;
  }
  PrintText(text);
  return kExitOk;
}

const Command kDesc = {
    "desc",
    "desc CATALOGUE PATH",
    "Prints the description of the file at PATH (\"Volume\\folder\\file\"), or the\n"
    "comment of the volume or folder at PATH, as the viewer shows it.\n",
    {},
    1,
    1,
    RunDesc,
};
QVCAT_REGISTER(kDesc);

}  // namespace
}  // namespace qvcat

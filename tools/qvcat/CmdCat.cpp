// qvcat cat CATALOGUE PATH [-o FILE]: the stored contents of a file.
#include <cstdio>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Chunked.h"
#include "catalogue/Contents.h"
#include "tools/qvcat/ItemPath.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

// Callback handed to ScanChunked, which passes one piece of the stored range per call. A short
// write sets the shared flag through `failed`. Once the flag is set, the callback returns false
// and keeps returning false for every later piece.
bool ToStdout(size_t length, const uint8_t* buffer, void* failed) {
  if (std::fwrite(buffer, 1, length, stdout) != length) *static_cast<bool*>(failed) = true;
  return !*static_cast<bool*>(failed);
}

int RunCat(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  FoundItem item;
  // A path that names a volume or a folder is refused with the same message as a path that names
  // nothing.
  if (!FindItem(doc, args.positionals[1], &item) || item.kind != FoundItem::kFile) {
    PrintError("no such file: " + args.positionals[1]);
    return kExitFailure;
  }
  if (!item.file.HasContents()) {
    PrintError("the catalogue holds no contents of " + args.positionals[1]);
    return kExitFailure;
  }
  // With -o the contents are saved by SaveContents, and the chunked scan to standard output below
  // is skipped.
  if (args.Has("-o"))
    return SaveContents(*doc.File(), item.file, args.Value("-o")) ? kExitOk : kExitFailure;
  // Working buffer of kChunkPiece bytes, handed to ScanChunked for each piece it reads.
  std::vector<uint8_t> buffer(kChunkPiece);
  bool failed = false;
  int64_t from = item.file.m_contentsPos;
  // The scanned range runs from m_contentsPos to m_contentsPos + m_contentsLength. For example,
  // position 1000 with length 300 covers bytes 1000 up to 1300.
  bool ok = ScanChunked(*doc.File(), from, from + item.file.m_contentsLength, buffer.data(),
                        &ToStdout, &failed);
  // Buffered bytes may only fail to reach the output when they are flushed, which fwrite did not
  // report, so a failed flush also counts as a write error.
  if (std::fflush(stdout) != 0) failed = true;
  if (!ok || failed) {
    // `failed` is checked first, so a write error is named as such even when the scan also
    // returned false.
    PrintError(failed ? "cannot write the output" : "the stored contents are damaged");
    return kExitFailure;
  }
  return kExitOk;
}

const Command kCat = {
    "cat",
    "cat CATALOGUE PATH [-o FILE]",
    "Writes the contents stored in the catalogue for the file at PATH\n"
    "(\"Volume\\folder\\file\") to FILE, or to standard output.\n",
    {{"-o", true}},
    1,
    1,
    RunCat,
};
QVCAT_REGISTER(kCat);

}  // namespace
}  // namespace qvcat

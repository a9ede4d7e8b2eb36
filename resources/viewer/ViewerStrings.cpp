#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

// UTF-8 texts; converted to the ANSI code page when the table is built. An id may
// stand in more than one file only with the same text (a test checks it).
const StringEntry kEntries[] = {
#include "resources/viewer/strings_catalogue.inc"
#include "resources/viewer/strings_viewer.inc"
#include "resources/viewer/strings_search.inc"
#include "resources/viewer/strings_export.inc"
#include "resources/viewer/strings_windows.inc"
};

}  // namespace

std::span<const StringEntry> ViewerStringEntries() { return kEntries; }

const CStringTable& ViewerStrings() {
  static const CStringTable table(kEntries);
  return table;
}

}  // namespace qv

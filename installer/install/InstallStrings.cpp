/*
 * Builds the installer's string table once, on first use, from the entries compiled in from the
 * resource include.
 */
#include "installer/install/InstallStrings.h"

namespace qv {
namespace {

const StringEntry kEntries[] = {
#include "resources/installer/install.inc"
};

}  // namespace

const CStringTable& InstallStrings() {
  static const CStringTable table(kEntries);
  return table;
}

}  // namespace qv

// The installer's string table (resources/installer/install.inc).
#pragma once

#include "platform/StringTable.h"

namespace qv {

const CStringTable& InstallStrings();

}  // namespace qv

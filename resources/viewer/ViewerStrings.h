// The viewer's string table (also used by the core libraries and qvcat).
#pragma once

#include "platform/StringTable.h"

namespace qv {

const CStringTable& ViewerStrings();

// Shorthands on the viewer's table.
inline const std::string& Str(uint32_t id) { return ViewerStrings().Text(id); }

}  // namespace qv

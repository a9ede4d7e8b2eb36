// The viewer's string table (also used by the core libraries and qvcat).
#pragma once

#include <span>

#include "platform/StringTable.h"

namespace qv {

const CStringTable& ViewerStrings();
// The entries as written in the sources (UTF-8, every file's lines in order).
std::span<const StringEntry> ViewerStringEntries();

// Shorthands on the viewer's table.
inline const std::string& Str(uint32_t id) { return ViewerStrings().Text(id); }

}  // namespace qv

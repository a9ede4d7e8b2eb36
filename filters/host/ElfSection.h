// Reads one named section of an ELF64 little-endian file (a plug-in's display name)
// without loading the file, through libelf (which checks the file's offsets).
#pragma once

#include <optional>
#include <string>

namespace qv {

// The bytes of section `name`, nullopt when the file is no ELF64 LE file, has no such
// section, or the section is larger than maxBytes.
std::optional<std::string> ReadElfSection(const std::string& path, const std::string& name,
                                          size_t maxBytes = 4096);

}  // namespace qv

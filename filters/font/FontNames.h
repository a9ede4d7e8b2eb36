// The naming table of a TrueType font.
//
// Offset table (big-endian): version u32 (0x00010000), table count u16, 6 more bytes;
// then 16-byte table records {tag, checksum, offset u32, length u32}; the "name" tag is
// looked for in any letter case. Naming table: format u16, count u16, string storage
// offset u16, then 12-byte records {platform, encoding, language, name id, length,
// offset} (u16 each); a string lies at storage offset + record offset in the table.
//
// Strings are decoded by platform: 0 (Unicode) and 3 (Windows) as UTF-16BE, 1 (Macintosh)
// with encoding 0 as Mac Roman, others as the bytes stand; characters the code page lacks
// become "-". For each identifier below kNameCount the first non-empty string is kept.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace qv::font {

constexpr size_t kNameCount = 21;
using FontNames = std::array<std::string, kNameCount>;

constexpr int kNameCopyright = 0, kNameFamily = 1, kNameSubfamily = 2, kNameFull = 4;

// Reads the names of the font in `file`; false when it is no TrueType file, has no naming
// table, or has neither a full nor a family name (the family stands in for a missing
// full name).
bool ReadFontNames(FILE* file, FontNames* names);
// The same over a naming table already in memory (tests, fuzzing).
bool ParseNameTable(std::span<const uint8_t> table, FontNames* names);

}  // namespace qv::font

// The one line executable makes of a version block: "description (version) copyright".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "filters/executable/VersionBlock.h"

namespace qv::exe {

// The longest line: the result block holds 1025 bytes with the NUL.
constexpr size_t kMaxLine = 1024;
// Texts whose lengths add up to more than this are not described.
constexpr size_t kMaxTextCharacters = 1000;

// The user's default language: HKCU "Control Panel\International" "Locale" (a
// hexadecimal text such as "00000405"), its low 16 bits; 0x0405 when absent or invalid.
uint16_t DefaultLanguage();

// "\StringFileInfo\LLLLCCCC\" with the block's translation when it holds exactly 4
// bytes, else with `defaultLanguage` and code page 04B0.
std::string StringTablePath(const CVersionBlock& block, uint16_t defaultLanguage);

// The line, cut to kMaxLine bytes; nullopt when the three texts are all missing or
// empty or their lengths add up to more than kMaxTextCharacters. `fileName` (name and
// extension) stands in for a missing description.
std::optional<std::string> DescribeVersion(const CVersionBlock& block, std::string_view fileName,
                                           uint16_t defaultLanguage);

}  // namespace qv::exe

// Finding the title of a hypertext page: the text of its first TITLE element.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace qv::filter {

// Longest title kept (the result block holds 4096 bytes with the NUL).
constexpr size_t kMaxTitle = 4095;

// The title text of the page in `file` (at most kMaxTitle bytes), or nullopt when the
// file has no TITLE element closed by "/TITLE" (tag names in any letter case).
std::optional<std::string> FindHtmlTitle(FILE* file);

}  // namespace qv::filter

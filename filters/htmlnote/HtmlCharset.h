// The character set a hypertext page declares, and its title in the code page in force.
//
// Declarations looked for in the first kCharsetScan bytes: a UTF-8 byte-order mark at
// the start, or "charset=NAME" inside a META tag (<meta charset="utf-8"> and the
// http-equiv content type alike; quotes and letter case do not matter).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qv::filter {

constexpr size_t kCharsetScan = 4096;

enum class HtmlCharset { kUndeclared, kUtf8, kWindows1250, kIso88592, kOther };

HtmlCharset DeclaredCharset(std::string_view head);
// Reads the first kCharsetScan bytes of `file` (from its start) for DeclaredCharset.
HtmlCharset DeclaredCharset(FILE* file);

// UTF-8 and the two Central European sets are converted (characters the code page lacks
// become "?"); an undeclared title is taken as UTF-8 when it is valid UTF-8 with bytes
// above 127; anything else stays as it is.
std::string TitleInCodePage(const std::string& title, HtmlCharset charset);

}  // namespace qv::filter

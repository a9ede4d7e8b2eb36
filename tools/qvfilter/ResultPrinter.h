// Printing what a plug-in returned, and saving its picture or strip as PNG. The
// result is the plug-in's output: its sizes are checked against its block before use.
#pragma once

#include <cstdio>
#include <string>

#include "filters/common/FilterPlugin.h"
#include "filters/host/CFilterHost.h"

namespace qv {

void PrintPluginInfo(const CFilterHost& host, FILE* out);
// Kind, the info record's fields and the text (UTF-8). False when the record does not
// fit its block (nothing past the block is read).
bool PrintResult(const FilterResult& result, FILE* out);
// Kind 2 picture or kind 4 strip as PNG; false when there is none or it is damaged.
bool SavePicture(const FilterResult& result, const std::string& path);

}  // namespace qv

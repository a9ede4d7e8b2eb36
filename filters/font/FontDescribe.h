// The description text font makes of a naming table, and the preview size line.
#pragma once

#include <string>

#include "filters/font/FontNames.h"

namespace qv::font {

// Label lines ("label value") and, unless noDetails, the blocks of the longer names;
// then CR LF. With noDetails only the full name, version and copyright lines.
std::string DescribeFont(const FontNames& names, bool noDetails);
// "Preview font size: N" and two CR LF.
std::string PreviewSizeLine(int size);

}  // namespace qv::font

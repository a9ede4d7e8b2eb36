// The description vqfnote makes of the text chunks of a VQF file.
#pragma once

#include <string>

#include "filters/vqfnote/VqfChunks.h"

namespace qv::vqf {

// The summary (author, " - title ", " - album") with its line end and, unless
// noDetails, one line per chunk found.
std::string DescribeVqf(const VqfTexts& texts, bool noDetails);

}  // namespace qv::vqf

// The description wmanote makes of the attributes of a Windows Media file.
#pragma once

#include <string>

#include "filters/wmanote/AsfHeader.h"

namespace qv::wma {

// A value as text by its type: numbers in decimal, texts as they are, binary as entry 5
// with its length, BOOL as entry 38 or 39, a GUID in registry form.
std::string ValueText(const AsfValue& value);

// The summary line (author - title (length) - album, bitrate) and, unless noDetails,
// the details: bitrate, length, title, author, album and every other attribute present.
std::string DescribeWma(const CAsfHeader& header, bool noDetails);

}  // namespace qv::wma

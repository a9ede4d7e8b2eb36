// The text office makes of a document's summary information.
#pragma once

#include <string>

#include "filters/office/PropertySet.h"

namespace qv::office {

// The longest text: the result block holds 4097 bytes with the NUL.
constexpr size_t kMaxText = 4096;

// Title, author, last author, page count and editing time; unless noDetails also subject,
// comments, keywords, the three dates and the counts. Each value on one line (CR LF
// becomes "; ", other control characters blanks); each line ends with CR LF.
std::string DescribeSummary(const SummaryInfo& info, bool noDetails);

// The editing time: the user's time of day below 24 hours, else total hours "hh:mm:ss".
std::string EditTimeText(uint64_t hundredNanoseconds);

}  // namespace qv::office

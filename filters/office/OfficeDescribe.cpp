/*
 * Turns summary information into lines ending in CR LF, each formatted from a loaded text entry
 * and one value. Empty strings, zero numbers and zero times are skipped, and the result is cut to
 * kMaxText bytes.
 */
#include "filters/office/OfficeDescribe.h"

#include <cstdio>

#include "filters/common/FilterText.h"
#include "platform/Format.h"

namespace qv::office {
namespace {

using filter::FormatText;
using filter::LoadText;

// Each CR LF pair counts as one break, so "a\r\nb\tc" becomes "a; b c", while a lone CR or LF
// becomes a blank. Bytes of 0x80 and above pass unchanged, so UTF-8 text survives.
std::string OneLine(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    uint8_t c = uint8_t(value[i]);
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
      out += "; ";
      ++i;
    } else {
      out.push_back(c < ' ' ? ' ' : char(c));
    }
  }
  return out;
}

void TextLine(std::string* out, uint32_t entry, const std::string& value) {
  if (value.empty()) return;
  *out += FormatText(LoadText(entry, 0), OneLine(value).c_str());
  *out += "\r\n";
}

void NumberLine(std::string* out, uint32_t entry, uint32_t value) {
  if (value == 0) return;
  *out += FormatText(LoadText(entry, 0), static_cast<unsigned long>(value));
  *out += "\r\n";
}

void TimeLine(std::string* out, uint32_t entry, uint64_t fileTime) {
  if (fileTime == 0) return;
  *out +=
      FormatText(LoadText(entry, 0), FormatDate(fileTime).c_str(), FormatTime(fileTime).c_str());
  *out += "\r\n";
}

}  // namespace

// The value counts 100-nanosecond units. 36,000,000,000 is 3600 seconds, one hour, and is shown as
// a time of day. 900,000,000,000 is 25 hours, which passes a day, so it is written "25:00:00".
std::string EditTimeText(uint64_t hundredNanoseconds) {
  uint64_t seconds = hundredNanoseconds / 10000000;
  uint64_t hours = seconds / 3600;
  int minutes = int(seconds / 60 % 60), rest = int(seconds % 60);
  if (hours < 24) return FormatTimeOfDay(int(hours), minutes, rest);
  char text[48];
  std::snprintf(text, sizeof text, "%02llu:%02d:%02d", static_cast<unsigned long long>(hours),
                minutes, rest);
  return text;
}

std::string DescribeSummary(const SummaryInfo& info, bool noDetails) {
  std::string text;
  TextLine(&text, 13, info.title);
  TextLine(&text, 12, info.author);
  TextLine(&text, 18, info.lastAuthor);
  NumberLine(&text, 28, info.pages);
  // EditTimeText(0) is not empty, so this check keeps a zero editing time off the list.
  if (info.editTime != 0) TextLine(&text, 25, EditTimeText(info.editTime));
  if (!noDetails) {
    TextLine(&text, 14, info.subject);
    TextLine(&text, 16, info.comments);
    TextLine(&text, 15, info.keywords);
    TimeLine(&text, 19, info.created);
    TimeLine(&text, 20, info.lastSaved);
    TimeLine(&text, 22, info.lastPrinted);
    NumberLine(&text, 23, info.revision);
    NumberLine(&text, 27, info.characters);
    NumberLine(&text, 26, info.words);
  }
  // The cut counts bytes, so it can fall inside a line and drop that line's CR LF.
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

}  // namespace qv::office

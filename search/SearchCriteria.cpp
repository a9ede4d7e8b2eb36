/*
 * Turns the search dialog's fields into a SearchCriteria for one run. BuildSearchCriteria resets
 * the criteria, compiles the folded name pattern through BuildPattern, folds the comment text two
 * ways, copies the flags with duplicates and scope clamped, then scans and checks the date and
 * time texts. The first wrong one is shown as a message and makes it return false. The scan,
 * error-text and field-text helpers are public so the dialog can rewrite its fields the same way.
 */
#include "search/SearchCriteria.h"

#include <cstdio>

#include "catalogue/CFolderNode.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

// The years a FILETIME can hold.
constexpr unsigned kFirstYear = 1601;
constexpr unsigned kLastYear = 30827;

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned month, unsigned year) {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // An out-of-range month gives 0 days; DateErrorText only asks with a month of 1..12.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// sscanf needs a terminated text; a NUL inside ends it as it ends the dialog's field.
std::string Terminated(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

// The whole text is reformatted with "-<item>\n" appended, so the lines keep the order of the
// calls.
void AppendItem(std::string* text, uint32_t id) {
  *text = Format("%s-%s\n", text->c_str(), Str(id).c_str());
}

// Each ticked box adds its bit; none ticked gives 0.
uint32_t RequiredAttributes(const SearchProfile& f) {
  uint32_t bits = 0;
  if (f.attrArchive) bits |= kAttrArchiveBit;
  if (f.attrReadOnly) bits |= kAttrReadOnly;
  if (f.attrHidden) bits |= kAttrHidden;
  if (f.attrSystem) bits |= kAttrSystem;
  if (f.attrFolder) bits |= kAttrDirectory;
  if (f.attrCompressed) bits |= kAttrCompressed;
  return bits;
}

void BuildPattern(const SearchProfile& f, SearchCriteria* c) {
  // Cut at the first NUL, then to 259 characters, before folding.
  const std::string text = Terminated(f.what).substr(0, kMaxSearchText);
  c->what = FoldAsciiString(text);
  NamePatternSpec patternSpec;
  patternSpec.text = c->what;
  patternSpec.kind = f.kind;
  patternSpec.caseMode = CaseMode::kAscii;
  // Similar words are only asked for with the part-of-name reading.
  patternSpec.similar = f.similar != 0 && f.kind == kPatternPart;
  c->pattern.CompileAndReport(patternSpec);
  // Kind and similar are read back from the pattern, since compiling may fall back to part of
  // name.
  c->kind = c->pattern.Kind();
  c->similar = c->pattern.Similar();
  c->multiMask = c->kind == kPatternWildcards && c->pattern.Masks().size() >= 2;
}

}  // namespace

const char* SearchOpText(int op) {
  static constexpr const char* kTexts[] = {">", ">=", "=", "<=", " < "};
  // Any code outside 0..4 gives "".
  return op >= 0 && op <= 4 ? kTexts[op] : "";
}

void ScanDateText(std::string_view text, unsigned* day, unsigned* month, unsigned* year) {
  *day = *month = *year = 0;
  // Each "%02u" takes at most two digits, so "123.4.2000" reads day 12, then fails on '3'; month
  // and year stay 0.
  std::sscanf(Terminated(text).c_str(), "%02u.%02u.%u", day, month, year);
}

void ScanTimeText(std::string_view text, unsigned* hour, unsigned* minute, unsigned* second) {
  *hour = *minute = *second = 0;
  std::sscanf(Terminated(text).c_str(), "%02u:%02u:%02u", hour, minute, second);
}

std::string DateErrorText(unsigned day, unsigned month, unsigned year) {
  std::string text = Str(kMsgDateError);
  const bool monthWrong = month == 0 || month > 12;
  const bool yearWrong = year < kFirstYear || year > kLastYear;
  // With a wrong month any day up to 31 passes; with a wrong year, 2000 stands in, so 29.02.1500
  // reports only the year.
  const unsigned days = monthWrong ? 31 : DaysInMonth(month, yearWrong ? 2000 : year);
  bool wrong = false;
  if (day == 0 || day > days) {
    AppendItem(&text, kStrDay);
    wrong = true;
  }
  if (monthWrong) {
    AppendItem(&text, kStrMonth);
    wrong = true;
  }
  if (yearWrong) {
    // The string table has no name for the year: the line shows the year read.
    text = Format("%s-%u\n", text.c_str(), year);
    wrong = true;
  }
  // An empty result means every item is sound; callers test emptiness.
  return wrong ? text : std::string();
}

std::string TimeErrorText(unsigned hour, unsigned minute, unsigned second) {
  std::string text = Str(kMsgTimeError);
  bool wrong = false;
  // The comma keeps both steps under the if.
  if (hour > 23) AppendItem(&text, kStrHour), wrong = true;
  if (minute >= 60) AppendItem(&text, kStrMinute), wrong = true;
  if (second >= 60) AppendItem(&text, kStrSecond), wrong = true;
  return wrong ? text : std::string();
}

std::string DateFieldText(std::string_view text) {
  unsigned d, m, y;
  ScanDateText(text, &d, &m, &y);
  // Pads the parts read: "5.3.2024" becomes "05.03.2024".
  return Format("%02u.%02u.%u", d, m, y);
}

std::string TimeFieldText(std::string_view text) {
  unsigned h, m, s;
  ScanTimeText(text, &h, &m, &s);
  return Format("%02u:%02u:%02u", h, m, s);
}

bool BuildSearchCriteria(const SearchProfile& f, SearchCriteria* c) {
  *c = SearchCriteria();
  BuildPattern(f, c);
  const std::string comment = Terminated(f.whatComm).substr(0, kMaxCommentText);
  c->commentText = FoldAsciiString(comment);
  // One comment text, folded as ASCII for comments and by code page for stored contents.
  c->contentsText = FoldCodePageString(comment);
  c->inComments = f.searchComments != 0;
  c->inContents = f.searchContents != 0;
  c->inverse = f.inverse != 0;
  // Only the three duplicates bits are kept.
  c->duplicates = uint32_t(f.duplicates) & 7;
  // Grouping needs at least one key; the dialog never lets both go.
  if (c->DuplicatesMode() && (c->duplicates & (kDuplicatesSameName | kDuplicatesSameSize)) == 0)
    c->duplicates |= kDuplicatesSameName | kDuplicatesSameSize;
  // A scope outside 0..3 falls back to the whole database.
  c->scope = f.scope >= kScopeSelectedVolumes && f.scope <= kScopeAllCategories
                 ? f.scope
                 : kScopeWholeDatabase;
  c->findInFound = f.findInFound != 0;

  if (f.attribs) {
    c->tests |= kTestAttributes;
    c->requiredAttributes = RequiredAttributes(f);
  }
  if (f.sizeTest) {
    c->tests |= kTestSize;
    c->size = f.size;
    c->sizeOp = f.sizeOp;
  }
  if (f.ratingTest) {
    c->tests |= kTestRating;
    c->rating = uint16_t(f.rating);
    c->ratingOp = f.ratingOp;
  }
  if (f.dateTest) {
    unsigned d, m, y;
    ScanDateText(f.date, &d, &m, &y);
    if (std::string error = DateErrorText(d, m, y); !error.empty()) {
      ShowMessageText(kMsgDateError, error, MsgButtons::Ok, MsgIcon::Error);
      // The criteria keep what was set so far, without the date test.
      return false;
    }
    c->tests |= kTestDate;
    // The checks bound day by 31, month by 12 and year by 30827, so the values fit in 16 bits.
    c->day = uint16_t(d), c->month = uint16_t(m), c->year = uint16_t(y);
    c->dateOp = f.dateOp;
  }
  if (f.timeTest) {
    unsigned h, m, s;
    ScanTimeText(f.time, &h, &m, &s);
    if (std::string error = TimeErrorText(h, m, s); !error.empty()) {
      ShowMessageText(kMsgTimeError, error, MsgButtons::Ok, MsgIcon::Error);
      return false;
    }
    c->tests |= kTestTime;
    c->hour = uint16_t(h), c->minute = uint16_t(m), c->second = uint16_t(s);
    c->timeOp = f.timeOp;
  }
  return true;
}

}  // namespace qv

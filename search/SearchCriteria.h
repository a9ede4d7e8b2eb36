// SearchCriteria: what one search run looks for, built once from the search dialog's
// fields and read-only during the run (except the pattern's own work rows).
//
// The fields are the dialog's, as a SearchProfile holds them; BuildSearchCriteria reads
// them as the dialog does before a search: the no-wildcard warning has already been
// applied by the caller, the date text is read with "%02u.%02u.%u" and the time text
// with "%02u:%02u:%02u", and a date or time that is wrong is reported (messages 172 and
// 171) and refused, so no run starts with a test that cannot be evaluated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/NamePattern.h"
#include "search/SearchProfile.h"

namespace qv {

// Bits of SearchCriteria::tests.
enum : uint32_t {
  kTestAttributes = 0x01,
  kTestSize = 0x02,
  kTestDate = 0x04,
  kTestTime = 0x08,
  kTestRating = 0x10,
};

// Comparison operators; the code is also the position in the dialog's operator lists.
enum SearchOp : int {
  kOpGreater = 0,
  kOpGreaterEqual = 1,
  kOpEqual = 2,
  kOpLessEqual = 3,
  kOpLess = 4,
};
// The list texts of the codes 0..4 (">", ">=", "=", "<=", " < "); "" for another code.
const char* SearchOpText(int op);

// Bits of SearchCriteria::duplicates.
enum : uint32_t {
  kDuplicatesOnly = 0x01,
  kDuplicatesSameName = 0x02,
  kDuplicatesSameSize = 0x04,
};

enum SearchScope : int {
  kScopeSelectedVolumes = 0,
  kScopeWholeDatabase = 1,
  kScopeSelectedCategory = 2,
  kScopeAllCategories = 3,
};

// Most characters of the search text and of the comment text.
constexpr size_t kMaxSearchText = 259;
constexpr size_t kMaxCommentText = 255;

// Message numbers used while building criteria.
enum : uint32_t {
  kMsgTimeError = 171,
  kMsgDateError = 172,
  kStrHour = 209,
  kStrMinute = 210,
  kStrSecond = 211,
  kStrDay = 212,
  kStrMonth = 213,
};

struct SearchCriteria {
  std::string what;              // the search text, ASCII folded
  int kind = kPatternWildcards;  // the reading in force (after a regex fallback: part)
  bool multiMask = false;        // wildcard text of two or more masks
  CNamePattern pattern;          // masks, compiled expression or similar-words rows

  uint32_t tests = 0;
  uint32_t requiredAttributes = 0;
  uint32_t size = 0;
  int sizeOp = kOpEqual;
  uint16_t rating = 0;
  int ratingOp = kOpEqual;
  uint16_t day = 0, month = 0, year = 0;
  int dateOp = kOpEqual;
  uint16_t hour = 0, minute = 0, second = 0;
  int timeOp = kOpEqual;

  bool inverse = false;
  bool similar = false;
  uint32_t duplicates = 0;
  bool inComments = false;
  bool inContents = false;
  std::string commentText;   // ASCII folded, for comments
  std::string contentsText;  // code-page folded, for stored contents

  int scope = kScopeWholeDatabase;
  bool findInFound = false;

  bool DuplicatesMode() const { return (duplicates & kDuplicatesOnly) != 0; }
};

// "%02u.%02u.%u" and "%02u:%02u:%02u" as the dialog reads them: fields that cannot be
// read are 0.
void ScanDateText(std::string_view text, unsigned* day, unsigned* month, unsigned* year);
void ScanTimeText(std::string_view text, unsigned* hour, unsigned* minute, unsigned* second);

// The error text of a date or time field ("" when it is sound): the text of message
// 172 (171) followed by "-<item>\n" per wrong item. Beyond the dialog's own limits a
// date must exist (day 0, 31 February, month 0, a year outside 1601..30827 are wrong).
std::string DateErrorText(unsigned day, unsigned month, unsigned year);
std::string TimeErrorText(unsigned hour, unsigned minute, unsigned second);

// Builds `criteria` from the dialog's fields. A wrong date or time is shown (message
// 172 or 171) and false returned; no run should start. A regular expression that does
// not compile is reported (400) and read as part of the name; similar-words rows that
// cannot be had are reported (116) and plain part of name is used. `fields` is not
// changed; the date and time texts the dialog then shows are DateFieldText/TimeFieldText.
bool BuildSearchCriteria(const SearchProfile& fields, SearchCriteria* criteria);

// The field texts rewritten after a successful read ("%02u.%02u.%u", "%02u:%02u:%02u").
std::string DateFieldText(std::string_view text);
std::string TimeFieldText(std::string_view text);

}  // namespace qv

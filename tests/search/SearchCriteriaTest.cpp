// Building criteria from the dialog's fields: the date and time texts with their error
// messages, the folding of the texts, the pattern readings and their fallbacks.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "search/SearchCriteria.h"
#include "search/SearchTestEnv.h"

namespace qv::test {
namespace {

class SearchCriteriaTest : public ConfigFolderTest {};

// Scans the text, then returns the dialog's error text as UTF-8; an empty result means the text
// was accepted.
std::string DateError(const char* text) {
  unsigned d, m, y;
  ScanDateText(text, &d, &m, &y);
  return AnsiToUtf8(DateErrorText(d, m, y));
}

std::string TimeError(const char* text) {
  unsigned h, m, s;
  ScanTimeText(text, &h, &m, &s);
  return AnsiToUtf8(TimeErrorText(h, m, s));
}

// Every wrong part gets its own line under a common heading. The day check depends on the month
// and the year: 29.02.2004 passes, while 29.02.2003 and 31.02.2003 fail. DateFieldText pads the
// day and month to two digits.
TEST_F(SearchCriteriaTest, DateTextsAreReadAndCheckedAsTheDialogDoes) {
  const std::string head = "Chyba v zadání data.\nChyba nalezena v:\n\n";
  struct Case {
    const char* text;
    const char* lines;  // nullptr: accepted
  } cases[] = {
      {"1.2.2003", nullptr},    {"29.02.2004", nullptr},      {"31.12.30827", nullptr},
      {"32.01.2003", "-Den\n"}, {"15.13.2003", "-Měsíc\n"},   {"32.13.2003", "-Den\n-Měsíc\n"},
      {"31.02.2003", "-Den\n"}, {"29.02.2003", "-Den\n"},     {"0.1.2003", "-Den\n"},
      {"1.0.2003", "-Měsíc\n"}, {"1.2.03", "-3\n"},           {"", "-Den\n-Měsíc\n-0\n"},
      {"1.2", "-0\n"},          {"01022003", "-Měsíc\n-0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateError(c.text), c.lines ? head + c.lines : std::string());
  }
  EXPECT_EQ(DateFieldText("1.2.2003"), "01.02.2003");
}

TEST_F(SearchCriteriaTest, TimeTextsAreReadAndCheckedAsTheDialogDoes) {
  const std::string head = "Chyba v zadání času.\nChyba nalezena v:\n\n";
  EXPECT_EQ(TimeError("23:59:59"), "");
  EXPECT_EQ(TimeError("0:0:0"), "");
  EXPECT_EQ(TimeError("24:00:00"), head + "-Hodina\n");
  EXPECT_EQ(TimeError("10:60:60"), head + "-Minuta\n-Sekunda\n");
  EXPECT_EQ(TimeFieldText("7:5:3"), "07:05:03");
}

// A wrong date is refused with message 172 and a wrong time with message 171, recorded in that
// order. Once both are valid, both test flags are set, and the criteria carry the numeric fields
// along with dateOp 4 for kOpLess.
TEST_F(SearchCriteriaTest, WrongDateOrTimeIsShownAndRefused) {
  CScopedRecordingMessages messages;
  SearchProfile f;
  f.what = "*";
  f.dateTest = 1;
  f.date = "31.02.2003";
  SearchCriteria c;
  EXPECT_FALSE(BuildSearchCriteria(f, &c));
  f.dateTest = 0;
  f.timeTest = 1;
  f.time = "24:00:00";
  EXPECT_FALSE(BuildSearchCriteria(f, &c));
  EXPECT_EQ(messages.Ids(), (std::vector<uint32_t>{172, 171}));

  f.time = "13:05:00";
  f.dateTest = 1;
  f.date = "1.2.2003";
  f.dateOp = kOpLess;
  ASSERT_TRUE(BuildSearchCriteria(f, &c));
  EXPECT_EQ(c.tests, uint32_t(kTestDate | kTestTime));
  EXPECT_EQ((std::vector<int>{c.day, c.month, c.year, c.dateOp}),
            (std::vector<int>{1, 2, 2003, 4}));
  EXPECT_EQ((std::vector<int>{c.hour, c.minute, c.second}), (std::vector<int>{13, 5, 0}));
}

// The mask and comment texts fold A–Z only, so "Č" and "Á" stay capitals, while the contents text
// folds through the code page. Slash and blank give three masks. Archive, folder and compressed
// become 0x20, 0x10 and 0x800. A regex that fails to compile falls back to part-of-name matching
// without similar words, and shows message 400.
TEST_F(SearchCriteriaTest, TextsAreFoldedAndTheReadingIsPrepared) {
  CScopedRecordingMessages messages;
  SearchProfile f;
  f.what = Ansi("*.MP3/KOČKA* x");
  f.whatComm = Ansi("ČERNÁ Kočka");
  f.attribs = 1;
  f.attrArchive = f.attrFolder = f.attrCompressed = 1;
  SearchCriteria c;
  ASSERT_TRUE(BuildSearchCriteria(f, &c));
  EXPECT_EQ(c.what, Ansi("*.mp3/koČka* x"));  // A-Z only
  EXPECT_TRUE(c.multiMask);
  EXPECT_EQ(c.pattern.Masks().size(), 3u);
  EXPECT_EQ(c.commentText, Ansi("ČernÁ kočka"));
  EXPECT_EQ(c.contentsText, Ansi("černá kočka"));  // the contents are compared code-page folded
  EXPECT_EQ(c.requiredAttributes, 0x20u | 0x10u | 0x800u);

  f.what = "a**";
  f.kind = kPatternRegex;
  f.similar = 1;
  ASSERT_TRUE(BuildSearchCriteria(f, &c));
  EXPECT_EQ(c.kind, kPatternPart);  // the part-of-name fallback, without similar words
  EXPECT_FALSE(c.similar);
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{400});

  f.what = "kocka";
  f.kind = kPatternPart;
  ASSERT_TRUE(BuildSearchCriteria(f, &c));
  EXPECT_TRUE(c.similar);
  EXPECT_TRUE(c.pattern.Matches("kokca.txt"));
}

// Asking for duplicates alone adds the same-name and same-size keys. The 300-character texts are
// cut to their limits, and the unknown scope 9 becomes the whole database.
TEST_F(SearchCriteriaTest, DuplicatesAlwaysHaveAKeyAndTextsKeepTheirLimits) {
  SearchProfile f;
  f.what = std::string(300, 'a');
  f.whatComm = std::string(300, 'b');
  f.duplicates = kDuplicatesOnly;
  f.scope = 9;
  SearchCriteria c;
  ASSERT_TRUE(BuildSearchCriteria(f, &c));
  EXPECT_EQ(c.duplicates, uint32_t(kDuplicatesOnly | kDuplicatesSameName | kDuplicatesSameSize));
  EXPECT_EQ(c.what.size(), kMaxSearchText);
  EXPECT_EQ(c.commentText.size(), kMaxCommentText);
  EXPECT_EQ(c.scope, kScopeWholeDatabase);
}

}  // namespace
}  // namespace qv::test

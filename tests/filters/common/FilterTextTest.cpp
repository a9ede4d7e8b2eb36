/*
 * Tests the string-table helpers used by filters. LoadText looks an entry up by number, converts
 * it from UTF-8 to the current code page and writes it into one of a fixed set of reusable slot
 * buffers. FormatText prints into one shared buffer, and DurationText turns seconds into a clock
 * string. QV_DEFINE_FILTER_STRINGS makes kEntries the table and also provides kQvFilterName with
 * entry 1 unconverted. Because the buffers are reused, a pointer returned earlier shows whatever a
 * later call into the same slot wrote.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "filters/common/FilterText.h"
#include "platform/CodePage.h"

namespace {

// 600 letters: longer than a LoadText buffer holds.
#define QV_LONG_60 "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefgh"
// Ten 60-letter copies make 600 characters, which shows where entry 13 is cut.
#define QV_LONG_600                                                                       \
  QV_LONG_60 QV_LONG_60 QV_LONG_60 QV_LONG_60 QV_LONG_60 QV_LONG_60 QV_LONG_60 QV_LONG_60 \
      QV_LONG_60 QV_LONG_60

constexpr qv::StringEntry kEntries[] = {
    {1, "Zkušební filtr"}, {10, "Ano"}, {11, "Ne"}, {12, "\tLabel:\t\t"}, {13, QV_LONG_600},
};

}  // namespace

// Makes kEntries the table that LoadText reads and defines kQvFilterName from entry 1, which the
// NameSection test checks.
QV_DEFINE_FILTER_STRINGS(kEntries)

namespace {

using qv::filter::FormatText;
using qv::filter::LoadText;

TEST(LoadText, ConvertsToTheCodePageAndMarksMissingEntries) {
  // Code page 1250 is set first so the expected text can be built with the same conversion.
  qv::SetCodePage(1250);
  EXPECT_EQ(std::string(LoadText(1, 0)), qv::Utf8ToAnsi("Zkušební filtr"));
  // An unknown entry number gives "-" rather than an empty text. A slot outside the slot range,
  // such as 4 or -1, gives an empty text.
  EXPECT_EQ(std::string(LoadText(999, 0)), "-");
  EXPECT_EQ(std::string(LoadText(10, 4)), "");  // no such slot
  EXPECT_EQ(std::string(LoadText(10, -1)), "");
}

TEST(LoadText, SlotsAreSeparateBuffersAndTextsAreCut) {
  // Slots 0 and 1 are separate buffers, so both pointers hold their own text side by side.
  const char* yes = LoadText(10, 0);
  const char* no = LoadText(11, 1);
  EXPECT_STREQ(yes, "Ano");
  EXPECT_STREQ(no, "Ne");
  // The same slot is reused: the earlier pointer now shows the new text.
  LoadText(12, 0);
  EXPECT_STREQ(yes, "\tLabel:\t\t");
  // The 600 letters come back as 511, leaving room for the NUL.
  EXPECT_EQ(std::strlen(LoadText(13, 2)), 511u);
}

TEST(FormatText, FormatsIntoOneBufferAndCutsLongResults) {
  // Both slots are filled while the arguments are evaluated, and FormatText's buffer is separate
  // from both, so the line joins the two texts intact.
  std::string line = FormatText("%s%s\r\n", LoadText(12, 0), LoadText(10, 1));
  EXPECT_EQ(line, "\tLabel:\t\tAno\r\n");
  std::string huge(10000, 'x');
  // A 10000-character result is cut to kFormatTextSize - 1 characters plus its NUL.
  EXPECT_EQ(std::strlen(FormatText("%s", huge.c_str())), qv::filter::kFormatTextSize - 1);
}

TEST(DurationText, MinutesBelowAnHourThenHours) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "00:00"},       {59, "00:59"},      {61, "01:01"},         {3599, "59:59"},
      {3600, "01:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"},
  };
  // Below 3600 seconds the text is MM:SS, and from 3600 up it is HH:MM:SS. For example, 3725 s is
  // 1 h 2 min 5 s, giving 01:02:05. Hours are not limited to two digits: 360000 s is 100 hours.
  for (auto [seconds, text] : cases) EXPECT_EQ(qv::filter::DurationText(seconds), text) << seconds;
  // The playing time is made without the FormatText buffer, which keeps its text.
  const char* formatted = FormatText("%s", "kept");
  qv::filter::DurationText(3725);
  EXPECT_STREQ(formatted, "kept");
}

TEST(NameSection, HoldsEntryOneInUtf8) { EXPECT_STREQ(kQvFilterName.text, "Zkušební filtr"); }

}  // namespace

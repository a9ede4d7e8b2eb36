#include "filters/common/FilterText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/CodePage.h"

namespace {

// 600 letters: longer than a LoadText buffer holds.
#define QV_LONG_60 "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefgh"
#define QV_LONG_600 QV_LONG_60 QV_LONG_60 QV_LONG_60 QV_LONG_60 QV_LONG_60 \
  QV_LONG_60 QV_LONG_60 QV_LONG_60 QV_LONG_60 QV_LONG_60

constexpr qv::StringEntry kEntries[] = {
    {1, "Zkušební filtr"},
    {10, "Ano"},
    {11, "Ne"},
    {12, "\tLabel:\t\t"},
    {13, QV_LONG_600},
};

}  // namespace

QV_DEFINE_FILTER_STRINGS(kEntries)

namespace {

using qv::filter::FormatText;
using qv::filter::LoadText;

TEST(LoadText, ConvertsToTheCodePageAndMarksMissingEntries) {
  qv::SetCodePage(1250);
  EXPECT_EQ(std::string(LoadText(1, 0)), qv::Utf8ToAnsi("Zkušební filtr"));
  EXPECT_EQ(std::string(LoadText(999, 0)), "-");
  EXPECT_EQ(std::string(LoadText(10, 4)), "");   // no such slot
  EXPECT_EQ(std::string(LoadText(10, -1)), "");
}

TEST(LoadText, SlotsAreSeparateBuffersAndTextsAreCut) {
  const char* yes = LoadText(10, 0);
  const char* no = LoadText(11, 1);
  EXPECT_STREQ(yes, "Ano");
  EXPECT_STREQ(no, "Ne");
  // The same slot is reused: the earlier pointer now shows the new text.
  LoadText(12, 0);
  EXPECT_STREQ(yes, "\tLabel:\t\t");
  EXPECT_EQ(std::strlen(LoadText(13, 2)), 511u);
}

TEST(FormatText, FormatsIntoOneBufferAndCutsLongResults) {
  std::string line = FormatText("%s%s\r\n", LoadText(12, 0), LoadText(10, 1));
  EXPECT_EQ(line, "\tLabel:\t\tAno\r\n");
  std::string huge(10000, 'x');
  EXPECT_EQ(std::strlen(FormatText("%s", huge.c_str())), qv::filter::kFormatTextSize - 1);
}

TEST(NameSection, HoldsEntryOneInUtf8) {
  EXPECT_STREQ(kQvFilterName.text, "Zkušební filtr");
}

}  // namespace

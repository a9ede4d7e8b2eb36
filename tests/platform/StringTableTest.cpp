/*
 * Tests CStringTable lookups and code-page conversion, the rotating format buffers, and
 * ShowMessage through a recording message sink and through the console sink. Tests that read table
 * texts set code page 1250 first, because Text hands back texts converted to that code page. The
 * message tests install a sink before showing anything: CScopedRecordingMessages records what is
 * shown and answers from a queue, and SetMessages(nullptr) falls back to the console.
 */
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/CodePage.h"
#include "platform/Messages.h"

namespace qv {
namespace {

// Source texts are UTF-8. Entry 2 carries printf placeholders that ShowMessage fills, and entry 3
// has a literal percent sign that ShowMessageText passes through unformatted.
const StringEntry kTestEntries[] = {
    {1, "Chyba při čtení"},
    {2, "Soubor %s má %u B"},
    {3, "100% hotovo"},
};

TEST(StringTableTest, TextsAreAnsiAndMissingIdsAreEmpty) {
  SetCodePage(1250);
  CStringTable table(kTestEntries);
  EXPECT_TRUE(table.Has(1));
  EXPECT_FALSE(table.Has(99));
  // Text gives the code page 1250 form of the entry and Utf8 gives it back as UTF-8. An unknown id
  // yields an empty string from Text and from Load alike rather than failing.
  EXPECT_EQ(table.Text(1), "Chyba p\xF8i \xE8ten\xED");
  EXPECT_EQ(table.Utf8(1), "Chyba při čtení");
  EXPECT_EQ(table.Text(99), "");
  EXPECT_STREQ(table.Load(99, 0), "");
}

TEST(StringTableTest, EightSlotsHoldTextsSideBySide) {
  const std::string longText(700, 'x');
  const StringEntry entries[] = {{10, "a"}, {11, "b"}, {12, longText.c_str()}};
  CStringTable table(entries);
  // The second Load argument picks a slot, and results in different slots stay valid together: a
  // and b are checked again after later loads.
  const char* a = table.Load(10, 0);
  const char* b = table.Load(11, 7);
  EXPECT_STREQ(a, "a");
  EXPECT_STREQ(b, "b");
  // The 700-character text comes back as 511 characters, so a slot holds 512 bytes including the
  // terminator.
  EXPECT_EQ(std::strlen(table.Load(12, 3)), 511u);
  EXPECT_STREQ(a, "a");  // other slots untouched
  // Slot numbers 8 and -1 fall outside the eight slots and give an empty string.
  EXPECT_STREQ(table.Load(10, 8), "");
  EXPECT_STREQ(table.Load(10, -1), "");
}

TEST(StringTableTest, FormatBuffersAndFormat) {
  const char* first = FormatMessageBuf(0, "%s-%d", "a", 1);
  const char* second = FormatMessageBuf(1, "%u", 7u);
  EXPECT_STREQ(first, "a-1");
  EXPECT_STREQ(second, "7");
  const std::string big(5000, 'y');
  // A FormatMessageBuf buffer holds 4096 bytes, so 5000 characters come back as 4095, while Format
  // returns a std::string with no such limit.
  EXPECT_EQ(std::strlen(FormatMessageBuf(0, "%s", big.c_str())), 4095u);
  EXPECT_EQ(Format("%s", big.c_str()), big);
  EXPECT_EQ(Format("%lu B", 1024ul), "1024 B");
  EXPECT_EQ(Format("%s", ""), "");
}

TEST(MessagesTest, ShowMessageFormatsTheTableTextAndRecordsIt) {
  SetCodePage(1250);
  CStringTable table(kTestEntries);
  CScopedRecordingMessages rec;
  // The one queued answer is consumed by the first ShowMessage, and later calls fall back to the
  // default of their button set: Retry for RetryCancel and Yes for YesNoCancel.
  rec.QueueAnswer(MsgAnswer::No);
  EXPECT_EQ(ShowMessage(table, 2, MsgButtons::YesNo, MsgIcon::Question, "a.txt", 12u),
            MsgAnswer::No);
  // Queue empty: the default button answers.
  EXPECT_EQ(ShowMessage(table, 1, MsgButtons::RetryCancel, MsgIcon::Error), MsgAnswer::Retry);
  EXPECT_EQ(ShowMessageText(3, table.Text(3), MsgButtons::YesNoCancel), MsgAnswer::Yes);
  const auto shown = rec.Shown();
  ASSERT_EQ(shown.size(), 3u);
  // The recorded text is the code page form after "a.txt" and 12 are formatted into entry 2, so
  // AnsiToUtf8 converts it back for the comparison.
  EXPECT_EQ(AnsiToUtf8(shown[0].text), "Soubor a.txt má 12 B");
  EXPECT_EQ(shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(shown[2].text, "100% hotovo");
  EXPECT_EQ(rec.Ids(), (std::vector<uint32_t>{2, 1, 3}));
  // Status texts are recorded apart from shown messages and do not count toward Shown.
  Messages().Status("ready");
  EXPECT_EQ(rec.StatusTexts(), std::vector<std::string>{"ready"});
}

TEST(MessagesTest, ConsoleSinkWritesUtf8AndAnswersTheDefault) {
  SetCodePage(1250);
  // With the sink reset to null, Messages() uses the console sink. It writes "caption: text" to
  // stderr converted to UTF-8 and answers Abort for AbortRetryIgnore.
  SetMessages(nullptr);
  Message m;
  m.text = "\xC8t\xEDm";
  m.caption = "Qv";
  m.buttons = MsgButtons::AbortRetryIgnore;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Messages().Show(m), MsgAnswer::Abort);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Qv: Čtím\n");
}

}  // namespace
}  // namespace qv

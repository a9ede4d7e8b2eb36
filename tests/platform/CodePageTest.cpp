/*
 * Checks the code-page layer: single-byte text in pages 1250, 1251 and 1252 converted to and from
 * UTF-8, the replacement of undefined, unmappable and invalid characters, and case folding,
 * comparison and upper-casing. The current page is global state set by SetCodePage. Each test sets
 * the page it needs before converting, and the fixture's TearDown puts 1250 back after every test
 * so the next one does not inherit another page.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCodePage(1250); }
};

TEST_F(CodePageTest, AnsiRoundTripsThroughUtf8InEveryCodePage) {
  for (int cp : {1250, 1251, 1252}) {
    SetCodePage(cp);
    EXPECT_EQ(CodePage(), cp);
    for (int b = 1; b < 256; ++b) {
      const std::string ansi(1, char(b));
      const std::string utf8 = AnsiToUtf8(ansi);
      // Bytes that come out as U+FFFD are undefined in this page and cannot come back.
      if (utf8 == "\xEF\xBF\xBD") continue;  // undefined in this code page
      EXPECT_EQ(Utf8ToAnsi(utf8), ansi) << "cp " << cp << " byte " << b;
    }
  }
}

TEST_F(CodePageTest, KnownCharacters) {
  struct Case {
    int cp;
    const char* ansi;
    const char* utf8;
  } cases[] = {
      {1250, "\xC8\x65\x73k\xFD", "Český"},
      {1250, "\x8A\x9A\x8E\x9E", "ŠšŽž"},
      {1251, "\xC0\xE1\xE2", "Абв"},
      {1252, "\xE9\xDF\x80", "éß€"},
  };
  for (const Case& c : cases) {
    SetCodePage(c.cp);
    EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8) << c.cp;
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.cp;
  }
}

TEST_F(CodePageTest, UndefinedAndUnmappable) {
  SetCodePage(1250);
  EXPECT_EQ(AnsiToUtf8("\x81"), "\xEF\xBF\xBD");  // 0x81 is undefined in 1250
  // A valid sequence with no place in 1250 becomes a single '?': three bytes here, one '?'.
  EXPECT_EQ(Utf8ToAnsi("a\xE4\xB8\xAD" "b"), "a?b");  // CJK not in 1250
  EXPECT_EQ(Utf8ToAnsi("x\xF0\x9F\x98\x80y"), "x?y");  // outside the BMP
  // Invalid UTF-8: stray continuation, truncated sequence, overlong '/', surrogate.
  EXPECT_EQ(Utf8ToAnsi("\x80z"), "?z");
  EXPECT_EQ(Utf8ToAnsi("q\xC4"), "q?");
  EXPECT_EQ(Utf8ToAnsi("\xC0\xAF"), "??");
  EXPECT_EQ(Utf8ToAnsi("\xED\xA0\x80"), "???");
  EXPECT_EQ(WideToAnsi(u'Č'), '\xC8');
  EXPECT_EQ(WideToAnsi(u'\x4E2D'), '?');
  EXPECT_EQ(std::string(CodePageEncodingName()), "windows-1250");
  // 437 is not supported, so CodePage() reports 1250.
  SetCodePage(437);  // unknown falls back
  EXPECT_EQ(CodePage(), 1250);
}

TEST_F(CodePageTest, FoldingsDifferOnAccentedCapitals) {
  SetCodePage(1250);
  const std::string name = Utf8ToAnsi("ČERVENÝ Šíp");
  // FoldAsciiString lowers only A to Z and leaves Č, Ý and Š; FoldCodePageString lowers those too.
  EXPECT_EQ(AnsiToUtf8(FoldAsciiString(name)), "ČervenÝ Šíp");
  EXPECT_EQ(AnsiToUtf8(FoldCodePageString(name)), "červený šíp");
  EXPECT_TRUE(IsCodePageAlpha(0xC8));   // Č
  EXPECT_TRUE(IsCodePageAlpha(0x9A));   // š
  EXPECT_FALSE(IsCodePageAlpha('5'));
  EXPECT_FALSE(IsCodePageAlpha(0xA7));  // §
  EXPECT_EQ(FoldCodePage(0xA7), 0xA7);
  SetCodePage(1252);
  EXPECT_EQ(FoldCodePage(0x9F), 0xFF);  // Ÿ -> ÿ
  EXPECT_EQ(FoldCodePage(0xDF), 0xDF);  // ß has no single upper/lower pair
  SetCodePage(1251);
  EXPECT_EQ(AnsiToUtf8(FoldCodePageString(Utf8ToAnsi("ЖЁ"))), "жё");
}

TEST_F(CodePageTest, CaseInsensitiveComparisonAndUpperCase) {
  SetCodePage(1250);
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},
      {"Šíp", "šÍP", 0},         // code-page letters, not only ASCII
      {"ab", "abc", -1},         // a prefix sorts first
      {"b", "A", 1},
      {"č", "d", 1},             // byte order of the folded letters (č is 0xE8)
      {"", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int r = CompareFolded(Utf8ToAnsi(c.a), Utf8ToAnsi(c.b));
    // Only the sign of CompareFolded is checked, reduced to -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    EXPECT_EQ(EqualsFolded(Utf8ToAnsi(c.a), Utf8ToAnsi(c.b)), c.sign == 0);
  }
  EXPECT_EQ(AnsiToUtf8(UpperCodePageString(Utf8ToAnsi("žluťoučký kůň 5"))), "ŽLUŤOUČKÝ KŮŇ 5");
  SetCodePage(1251);
  EXPECT_EQ(AnsiToUtf8(UpperCodePageString(Utf8ToAnsi("жё"))), "ЖЁ");
}

}  // namespace
}  // namespace qv

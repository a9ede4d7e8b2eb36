/*
 * Tests for the name-matching helpers: splitting a mask text into masks, wildcard matching with
 * code-page case folding, plain substring search, and approximate matching that allows a few
 * edits. The wildcard cases call SetCodePage(1250) first, because the folding of accented capitals
 * depends on the active code page. Literals with accented letters go through Ansi, and
 * SimilarMatcher cases fold both sides with FoldAsciiString before matching. SimilarMatcher is
 * used in a fixed order: Prepare a pattern once, then call Match for any number of names.
 */
#include <gtest/gtest.h>

#include "search/MaskList.h"
#include "search/SimilarMatcher.h"
#include "search/Wildcards.h"
#include "tests/search/SearchTestEnv.h"

namespace qv {
namespace {

using test::Ansi;

TEST(MaskListTest, SplitsAtSlashAndBlankAndEndsAtFirstEmptyMask) {
  struct Case {
    const char* text;
    std::vector<std::string> masks;
  } cases[] = {
      {"*.mp3/*.wav *.ogg", {"*.mp3", "*.wav", "*.ogg"}},
      {"*.mp3//*.wav", {"*.mp3"}},
      {"*.mp3  *.wav", {"*.mp3"}},
      {"/a", {}},
      {" a", {}},
      {"", {}},
      {"a/", {"a"}},
      {"readme", {"readme"}},
      {"a/b/c", {"a", "b", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskList(c.text).All(), c.masks) << c.text;
}

// Passing false turns off the blank as a separator, so only the slash splits and "a b" stays one
// mask.
TEST(MaskListTest, WithoutSpaceSeparatesBlanksStayInMasks) {
  EXPECT_EQ(MaskList("a b/c", false).All(), (std::vector<std::string>{"a b", "c"}));
}

TEST(MaskListTest, FirstRestartsAndNulEndsTheText) {
  // The view is six bytes long with an embedded NUL, and the NUL ends the text, so "/c" is never
  // reached. First rewinds to the start even after Next has already returned nullopt.
  MaskList list(std::string_view("a/b\0/c", 6));
  EXPECT_EQ(list.First(), "a");
  EXPECT_EQ(list.Next(), "b");
  EXPECT_EQ(list.Next(), std::nullopt);
  EXPECT_EQ(list.First(), "a");
}

TEST(MaskListTest, LongMaskIsReturnedWhole) {
  // A 600-character mask comes back unshortened, followed by the next mask.
  const std::string longMask(600, 'x');
  EXPECT_EQ(MaskList(longMask + "/y").All(), (std::vector<std::string>{longMask, "y"}));
}

// "*.*" also matches names without a dot ("readme") and names with a leading dot. "?" needs
// exactly one character, "*" may be empty, and an empty mask matches only an empty name. "abcab"
// fails "a*c" because the name must end in "c". Capitals match lowercase masks, as "NAME.TXT"
// against "n*.t?t" shows.
TEST(MatchWildcardsTest, Table) {
  SetCodePage(1250);
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"readme", "*.*", true},
      {"a.b", "*.*", true},
      {".profile", "*.*", true},
      {"anything.at.all", "*", true},
      {"", "?", false},
      {"a", "?", true},
      {"ab", "?", false},
      {"README", "readme.*", true},
      {"txt", "*.txt", false},
      {"a.txt", "*.txt", true},
      {"abc", "a*c", true},
      {"ac", "a*c", true},
      {"abcac", "a*c", true},
      {"abcab", "a*c", false},
      {"xxyz", "*x?z", true},
      {"xyz", "*x?z", true},
      {"xz", "*x?z", false},
      {"abab.c", "*ab.c", true},
      {"aaab", "*a*b", true},
      {"mississippi", "*sip*", true},
      {"mississippi", "m*s*p*i", true},
      {"mississippi", "m*x*", false},
      {"a.b", "?.?", true},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"abc", "abc**", true},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"name", "name", true},
      {"NAME.TXT", "n*.t?t", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchWildcards(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

// Under code page 1250 "Č" and "č" fold to each other in both directions, but a plain "c" does not
// equal "Č".
TEST(MatchWildcardsTest, FoldsAccentedCapitalsWithTheCodePage) {
  SetCodePage(1250);
  EXPECT_TRUE(MatchWildcards(Ansi("KOČKA.TXT"), Ansi("kočka*")));
  EXPECT_TRUE(MatchWildcards(Ansi("kočka.jpg"), Ansi("KOČKA*")));
  EXPECT_FALSE(MatchWildcards(Ansi("kocka.jpg"), Ansi("KOČKA*")));
}

// MatchPart looks for the pattern anywhere in the name and compares bytes without folding. An
// empty pattern is found in any name, and a pattern longer than the name is never found.
TEST(MatchPartTest, ComparesBytesAsGiven) {
  EXPECT_TRUE(MatchPart("holiday.jpg", "day"));
  EXPECT_TRUE(MatchPart("holiday.jpg", ""));
  EXPECT_FALSE(MatchPart("holiday.jpg", "DAY"));
  EXPECT_FALSE(MatchPart("ab", "abc"));
  // A–Z folding leaves the accented capital alone, so "KOČKA" cannot find "kočka".
  EXPECT_FALSE(MatchPart(Ansi("kočka"), FoldAsciiString(Ansi("KOČKA"))));
  EXPECT_TRUE(MatchPart(Ansi("xkočkax"), Ansi("kočka")));
}

// The allowed number of errors is length / 7 + 1. For example, 6 characters allow 1, 7 allow 2, 14
// allow 3 and 21 allow 4. An empty pattern still allows 1.
TEST(SimilarMatcherTest, ErrorsGrowBySevenCharacters) {
  struct Case {
    size_t length;
    size_t k;
  } cases[] = {{0, 1}, {6, 1}, {7, 2}, {13, 2}, {14, 3}, {20, 3}, {21, 4}};
  for (const auto& c : cases) {
    SimilarMatcher m;
    ASSERT_TRUE(m.Prepare(std::string(c.length, 'a')));
    EXPECT_EQ(m.Errors(), c.k) << c.length;
  }
}

// A name matches when some stretch of it is within Errors() edits of the pattern. Substitution,
// insertion, deletion and the exchange of two neighbours each count as one edit. "kocka" has 5
// characters, so one edit is allowed; "photograph" and "abcdefgh" allow two.
TEST(SimilarMatcherTest, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"kocka", "kočka.jpg", true},        // one substitution
      {"kocka", "kokca.txt", true},        // one exchange of neighbours
      {"kocka", "koka", true},             // one deletion
      {"kocka", "kockka", true},           // one insertion
      {"kocka", "xx_kocka_xx", true},      // any stretch of the name
      {"kocka", "mokka", false},           // two edits
      {"kocka", "kolo", false},            // two edits
      {"photograph", "photogarph", true},  // k = 2
      {"photograph", "fotograf.jpg", false},
      {"photograph", "fotograph", true},  // two edits are allowed
      {"abcdefgh", "badcfehg", false},    // four exchanges
      {"abcdefgh", "abdcegfh", true},     // two exchanges across the thirds of the pattern
      {"abcdefgh", "xbcdxfgx", false},    // three substitutions
      {"abcdefgh", "xabcdxfgx", true},    // two substitutions
      {"", "x", true},                    // empty pattern: every non-empty name
      {"", "", false},                    // an empty name never matches
      {"ab", "ba", true},
      {"ab", "x", false},  // every stretch is two edits away
      {"ab", "xa", true},  // "a" lacks one character
  };
  for (const auto& c : cases) {
    SimilarMatcher m;
    ASSERT_TRUE(m.Prepare(FoldAsciiString(c.pattern)));
    EXPECT_EQ(m.Match(FoldAsciiString(Ansi(c.name))), c.match) << c.pattern << " ~ " << c.name;
  }
}

// Matching one name after another must give the same results as fresh matchers. A second Prepare
// replaces the pattern. After a refused Prepare, Match fails even on "aaaa", although "aa" is only
// one substitution away from the earlier pattern "ab", so the old pattern is not kept.
TEST(SimilarMatcherTest, RowsAreReusedAcrossNames) {
  SimilarMatcher m;
  ASSERT_TRUE(m.Prepare("kocka"));
  EXPECT_FALSE(m.Match("mokka"));
  EXPECT_TRUE(m.Match("kokca"));
  EXPECT_FALSE(m.Match("kolo"));
  EXPECT_TRUE(m.Match("kocka"));
  ASSERT_TRUE(m.Prepare("ab"));
  EXPECT_TRUE(m.Match("zzab"));
  EXPECT_FALSE(m.Prepare(std::string(SimilarMatcher::kMaxPattern + 1, 'a')));
  EXPECT_FALSE(m.Match("aaaa"));
}

}  // namespace
}  // namespace qv

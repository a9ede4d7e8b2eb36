#include <gtest/gtest.h>

#include "catalogue/DisplayName.h"
#include "catalogue/Profile.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "search/NamePattern.h"
#include "search/SearchRegistry.h"
#include "tests/search/SearchTestEnv.h"

namespace qv {
namespace {

using test::Ansi;

class NamePatternTest : public test::ConfigFolderTest {};

struct MatchCase {
  int kind;
  CaseMode mode;
  bool similar;
  const char* text;  // UTF-8, converted to the code page
  const char* name;
  bool match;
};

TEST_F(NamePatternTest, CallSiteTable) {
  const MatchCase cases[] = {
      // Search: wildcards code-page folded, everything else ASCII folded.
      {0, CaseMode::kAscii, false, "*.mp3/*.wav *.ogg", "Song.OGG", true},
      {0, CaseMode::kAscii, false, "*.mp3/*.wav *.ogg", "song.flac", false},
      {0, CaseMode::kAscii, false, "*.mp3//*.wav", "a.wav", false},
      {0, CaseMode::kAscii, false, "KOČKA*", "kočka.jpg", true},
      // Names are refused on their last bytes before they are folded: the tail after
      // the last "*" is compared folded, with "?" and the appended "." as in the walk.
      {0, CaseMode::kAscii, false, "*.ČŠ", "x.čš", true},
      {0, CaseMode::kAscii, false, "*.čš", "X.ČŠ", true},
      {0, CaseMode::kAscii, false, "*.mp?", "a.MP4", true},
      {0, CaseMode::kAscii, false, "*.", "README", true},
      {0, CaseMode::kAscii, false, "*.*", "README", true},
      {0, CaseMode::kAscii, false, "*e.", "README", true},
      {0, CaseMode::kAscii, false, "*x.", "README", false},
      {0, CaseMode::kAscii, false, "*.jpeg", "a.j", false},
      {0, CaseMode::kAscii, false, "a?c.txt", "ABC.TXT", true},
      {0, CaseMode::kAscii, false, "*.mp3 *.WAV", "x.wav", true},
      {1, CaseMode::kAscii, false, "KOČKA", "kočka.jpg", false},
      {1, CaseMode::kAscii, false, "Holiday", "my HOLIDAY.jpg", true},
      {1, CaseMode::kAscii, true, "KOCKA", "Kočka.jpg", true},
      {1, CaseMode::kAscii, true, "kocka", "kolo", false},
      {2, CaseMode::kAscii, false, "^A.*\\.TXT$", "abc.txt", true},
      {2, CaseMode::kAscii, false, "^A.*\\.TXT$", "xabc.txt", false},
      // Select by mask: part and regex exact.
      {0, CaseMode::kExact, false, "*.txt *.doc", "A.DOC", true},
      {0, CaseMode::kExact, false, "*.txt/*.doc", "a.pdf", false},
      {0, CaseMode::kExact, false, "", "a", false},
      {1, CaseMode::kExact, false, "", "a", true},
      {2, CaseMode::kExact, false, "", "a", true},
      {1, CaseMode::kExact, false, "Day", "holiday", false},
      {2, CaseMode::kExact, false, "^H", "holiday", false},
      {2, CaseMode::kExact, false, "^h", "holiday", true},
      // A single mask is the whole text, separators included.
      {0, CaseMode::kExact, false, "*.txt/", "a.txt", false},
      {0, CaseMode::kExact, false, "a b", "a b", false},
  };
  for (const auto& c : cases) {
    CNamePattern pattern;
    EXPECT_EQ(pattern.Compile({Ansi(c.text), c.kind, c.mode, c.similar}),
              CNamePattern::Outcome::kOk);
    EXPECT_EQ(pattern.Matches(Ansi(c.name)), c.match) << c.kind << " " << c.text << " ~ " << c.name;
    // The walk's cheap test never refuses a name the pattern matches.
    if (c.match) {
      EXPECT_TRUE(pattern.MayMatch(Ansi(c.name), CodePageLowerTable())) << c.text;
    }
  }
}

// What the cheap test refuses: names the pattern cannot match, judged on a few bytes.
TEST_F(NamePatternTest, CheapTestRefusesOnlyWhatCannotMatch) {
  const MatchCase cases[] = {
      {0, CaseMode::kAscii, false, "*.jpg", "a.png", false},
      {0, CaseMode::kAscii, false, "*.jpg", "A.JPG", true},
      {1, CaseMode::kAscii, false, "xl", "a.docx", true},  // has an "x": Matches decides
      {1, CaseMode::kAscii, false, "xl", "a.doc", false},
      {1, CaseMode::kAscii, false, "xl", "X", false},  // shorter than the text
      {1, CaseMode::kAscii, false, "xl", "A.XLSX", true},
      {1, CaseMode::kExact, false, "xl", "A.XLSX", false},
      {1, CaseMode::kAscii, true, "xl", "abc", true},  // similar words: no cheap test
      {2, CaseMode::kAscii, false, "x", "abc", true},   // nor for an expression
  };
  for (const auto& c : cases) {
    CNamePattern pattern;
    ASSERT_EQ(pattern.Compile({c.text, c.kind, c.mode, c.similar}), CNamePattern::Outcome::kOk);
    EXPECT_EQ(pattern.MayMatch(c.name, CodePageLowerTable()), c.match) << c.text << " ~ " << c.name;
  }
  // A name ends at its first NUL, for the cheap test as for the match.
  CNamePattern jpg;
  ASSERT_EQ(jpg.Compile({"*.jpg", 0, CaseMode::kAscii, false}), CNamePattern::Outcome::kOk);
  const std::string_view stored("a.jpg\0.png", 10);
  EXPECT_TRUE(jpg.MayMatch(stored, CodePageLowerTable()));
  EXPECT_TRUE(jpg.Matches(stored));
}

// Part of a name is compared at each byte that folds to the text's first byte, folding
// the name's bytes on the way: wherever the folded name (cut at its first NUL) holds the
// text, in every letter-case mode.
TEST_F(NamePatternTest, PartIsFoundWhereTheFoldedNameHoldsIt) {
  const struct {
    CaseMode mode;
    const char* text;
    std::string_view name;
    bool match;
  } cases[] = {
      {CaseMode::kAscii, "x", "soubor012345.XLSX", true},
      {CaseMode::kAscii, "aab", "xaaaab", true},  // a false start right before the text
      {CaseMode::kAscii, "aab", "xaaaaa", false},
      {CaseMode::kAscii, "ab", "ba", false},
      {CaseMode::kAscii, "jpg", "soubor012345.JPG", true},  // at the very end, past a word
      {CaseMode::kAscii, "jpgx", "soubor012345.JPG", false},
      {CaseMode::kAscii, "8.j", "soubor012348.jpg", true},
      {CaseMode::kAscii, "soubor", "SOUBOR", true},
      {CaseMode::kAscii, "č", "Č", false},  // ASCII folding leaves other letters alone
      {CaseMode::kCodePage, "č", "abcdefghČ", true},
      {CaseMode::kCodePage, "ščř", "xxxxxxxŠČŘ", true},
      {CaseMode::kExact, "Ab", "ab ab Ab", true},
      {CaseMode::kExact, "Ab", "ab ab AB", false},
      // A name ends at its first NUL.
      {CaseMode::kAscii, "jpg", std::string_view("a.jpg\0b.png", 11), true},
      {CaseMode::kAscii, "png", std::string_view("a.jpg\0b.png", 11), false},
      {CaseMode::kExact, "b", std::string_view("\0b", 2), false},
      // ... in the first word, in a last word that overlaps the one before, or after
      // the text.
      {CaseMode::kAscii, "png", std::string_view("\0bcdefghijklm.png", 18), false},
      {CaseMode::kAscii, "png", std::string_view("abcdefghij\0kl.png", 18), false},
      {CaseMode::kAscii, "png", std::string_view("abcdefghijk.png\0x", 18), true},
  };
  for (const auto& c : cases) {
    CNamePattern pattern;
    ASSERT_EQ(pattern.Compile({Ansi(c.text), kPatternPart, c.mode, false}),
              CNamePattern::Outcome::kOk);
    const std::string name = Utf8ToAnsi(c.name);
    EXPECT_EQ(pattern.Matches(name), c.match) << c.text << " ~ " << c.name;
    if (c.match) {
      EXPECT_TRUE(pattern.MayMatch(name, CodePageLowerTable())) << c.text;
    }
  }
}

// The refusal on the last bytes tests a name without a "." on its own bytes: a mask
// whose tail ends in "." or "?" may still match it with the "." appended.
TEST_F(NamePatternTest, TailRefusalAndTheAppendedDot) {
  const struct {
    const char* masks;
    const char* name;
    bool match;
  } cases[] = {
      {"*?.", "README", true},  {"*.?", "README", false}, {"*.jpg", "jpg", false},
      {"*.jpg", ".JPG", true},  {"*g", "a.JPG", true},    {"*.txt *?", "README", true},
      {"*.txt *E", "README", true}, {"*.txt *.", "a.b", false},
      // Masks decided by their tail alone ("*" and plain bytes), beside general ones.
      {"*", "", true},              {"*", "a.b", true},         {"*.jpg", "a.jpg.png", false},
      {"*.JPG", "x.jpg", true},     {"*.jpg a*", "ab", true},   {"*.jpg", "jpg", false},
      {"*jpg", "a.JPG", true},      {"*.jpg *.j?g", "a.jpeg", false},
  };
  for (const auto& c : cases) {
    CNamePattern pattern;
    ASSERT_EQ(pattern.Compile({c.masks, kPatternWildcards, CaseMode::kAscii, false}),
              CNamePattern::Outcome::kOk);
    EXPECT_EQ(pattern.Matches(c.name), c.match) << c.masks << " ~ " << c.name;
  }
}

TEST_F(NamePatternTest, BadExpressionFallsBackToPartOfNameWithMessage400) {
  CScopedRecordingMessages messages;
  CNamePattern pattern;
  EXPECT_EQ(pattern.CompileAndReport({"a(b", kPatternRegex, CaseMode::kExact, false}),
            CNamePattern::Outcome::kRegexFallback);
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{400});
  EXPECT_EQ(pattern.Kind(), kPatternPart);
  EXPECT_EQ(pattern.LastRegexError(), RegexError::kUnmatchedParen);
  EXPECT_TRUE(pattern.Matches("xa(bx"));
  EXPECT_FALSE(pattern.Matches("ab"));
  EXPECT_FALSE(pattern.Matches("A(B"));

  // The fallback never uses similar words, even when they were asked for.
  EXPECT_EQ(pattern.Compile({"A**", kPatternRegex, CaseMode::kAscii, true}),
            CNamePattern::Outcome::kRegexFallback);
  EXPECT_FALSE(pattern.Similar());
  EXPECT_TRUE(pattern.Matches("xa**"));
  EXPECT_FALSE(pattern.Matches("a*"));
}

TEST_F(NamePatternTest, MessageTextsComeFromTheViewerTable) {
  CScopedRecordingMessages messages;
  CNamePattern pattern;
  pattern.CompileAndReport({"(a*)*", kPatternRegex, CaseMode::kAscii, false});
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(AnsiToUtf8(messages.Shown()[0].text),
            "Nastala chyba při inicializaci reg. výrazu.\nBude použito hledání celého slova.");
}

// CheckWildcards: which texts warn, and what each answer does.
TEST_F(NamePatternTest, CheckWildcardsAnswers) {
  CScopedRecordingMessages messages;
  Registry& registry = Registry::Instance();

  // No warning for texts with wildcards or for other kinds.
  EXPECT_EQ(CheckWildcards("*.txt", 0), 0);
  EXPECT_EQ(CheckWildcards("a?", 0), 0);
  EXPECT_EQ(CheckWildcards("readme", 1), 1);
  EXPECT_EQ(CheckWildcards("readme", 2), 2);
  EXPECT_TRUE(messages.Ids().empty());

  messages.QueueAnswer(MsgAnswer::Yes);
  EXPECT_EQ(CheckWildcards("readme", 0), 1);
  messages.QueueAnswer(MsgAnswer::No);
  EXPECT_EQ(CheckWildcards("", 0), 0);  // an empty text warns too
  EXPECT_EQ(messages.Ids(), (std::vector<uint32_t>{102, 102}));
  EXPECT_EQ(messages.Shown()[0].buttons, MsgButtons::YesNoCancel);
  EXPECT_FALSE(registry.GetDword(Hive::CurrentUser, ViewerSectionKey(kSearchSection),
                                 kWildcardsWarningValue));

  messages.QueueAnswer(MsgAnswer::Cancel);
  EXPECT_EQ(CheckWildcards("readme", 0), 0);
  EXPECT_EQ(registry.GetDword(Hive::CurrentUser, ViewerSectionKey(kSearchSection),
                              kWildcardsWarningValue),
            1u);

  // Never again once the value is set.
  messages.Clear();
  EXPECT_EQ(CheckWildcards("readme", 0), 0);
  EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(NamePatternTest, WarningTextIsExact) {
  CScopedRecordingMessages messages;
  messages.QueueAnswer(MsgAnswer::No);
  CheckWildcards("x", 0);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(AnsiToUtf8(messages.Shown()[0].text),
            "Řetězec hledaných souborů neobsahuje žádné znaky Wildcards (?,*).\n"
            "Přejete si raději přepnout hledání na \"část jména\"?\n\nStiskněte\n"
            "Ano\tpro změnu na \"část jména\"\nNe\tpro pokračování beze změn nebo\n"
            "Storno\ta toto dialogové okno se již nikdy nezobrazí.");
}

}  // namespace
}  // namespace qv

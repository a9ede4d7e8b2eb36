/*
 * Tests the regular expressions used by mask groups. CompileRegex returns an optional program and
 * reports a RegexError through the pointer; MatchRegex searches the whole name. The dialect has
 * alternation, groups, the *, + and ? repetitions, the dot, bracket classes, the ^ and $ anchors
 * and backslash escapes, while braces are ordinary characters. The tests also cover the compile
 * errors, the encoded program size limit and how a NUL ends both the pattern and the name.
 */
#include <gtest/gtest.h>

#include "search/RegexProgram.h"

namespace qv {
namespace {

// A compile failure is logged with its error text and counts as no match.
bool Matches(const char* pattern, std::string_view name) {
  RegexError error = RegexError::kNone;
  auto program = CompileRegex(pattern, &error);
  EXPECT_TRUE(program.has_value()) << pattern << ": " << RegexErrorText(error);
  return program && MatchRegex(*program, name);
}

// Without anchors a match may start anywhere, so an empty pattern, or "a?", matches every name.
// "^" is an anchor even in the middle of a pattern. Inside brackets, a "]" first or a "-" at
// either end is a member, and a backslash is literal.
TEST(RegexTest, MatchTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"^a.*\\.txt$", "abc.txt", true},
      {"^a.*\\.txt$", "xabc.txt", false},
      {"^a.*\\.txt$", "abc.txt.bak", false},
      {"", "anything", true},
      {"", "", true},
      {"bc", "abcd", true},  // found anywhere
      {"^bc", "abcd", false},
      {"cd$", "abcd", true},
      {"a|b", "xbx", true},
      {"a|b", "xyz", false},
      {"x(a|)y", "xy", true},  // an empty alternative
      {"x(|a)y", "xay", true},
      {"x()y", "xy", true},
      {"ab*c", "ac", true},
      {"ab+c", "ac", false},
      {"ab+c", "abbbc", true},
      {"ab?c", "abbc", false},
      {"(ab)+$", "xabab", true},
      {"(a|b)*c", "ababc", true},
      {"a.c", "abc", true},
      {"a.c", "ac", false},
      {"[abc]x", "bx", true},
      {"[^abc]x", "bx", false},
      {"[^abc]x", "dx", true},
      {"[a-c]", "b", true},
      {"[a-c]", "d", false},
      {"[]a]", "]", true},  // "]" first is a member
      {"[^]a]", "]", false},
      {"[-a]", "-", true},    // "-" first is a member
      {"[a-]", "-", true},    // "-" last is a member
      {"[a\\]", "\\", true},  // no escapes inside brackets
      {"[a-a]", "a", true},
      {"a{2}", "a{2}", true},  // braces are ordinary
      {"a{2}", "aa", false},
      {"\\.", "a.b", true},
      {"\\.", "ab", false},
      {"\\*", "*", true},
      {"a^b", "a^b", false},  // "^" inside is an anchor, never met here
      {"(^a|b$)", "cab", true},
      {"(^a|b$)", "cba", false},
      {"a?", "zzz", true},  // matches the empty string anywhere
      {"(a?)?", "z", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Matches(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

// Bytes above 0x7F work both as range ends and as literal bytes.
TEST(RegexTest, HighBytesAndRanges) {
  EXPECT_TRUE(Matches("[\xe0-\xff]", "x\xe8x"));
  EXPECT_FALSE(Matches("[\xe0-\xff]", "xyz"));
  EXPECT_TRUE(Matches("\xc8",
                      "\xc8"
                      "ab"));
}

// A repetition right after another is kNestedRepetition. Repeating something that can match empty
// with * or + is kEmptyOperand; this includes "^", groups and empty alternatives. A repetition
// with nothing before it is kNothingToRepeat. "[]" is unclosed because its "]" counts as a member.
// Ten groups are too many, whether side by side or nested.
TEST(RegexTest, ErrorTable) {
  struct Case {
    const char* pattern;
    RegexError error;
  } cases[] = {
      {"a**", RegexError::kNestedRepetition},
      {"a+?", RegexError::kNestedRepetition},
      {"a?*", RegexError::kNestedRepetition},
      {"(a*)*", RegexError::kEmptyOperand},
      {"(a|)+", RegexError::kEmptyOperand},
      {"()*", RegexError::kEmptyOperand},
      {"^*", RegexError::kEmptyOperand},
      {"*a", RegexError::kNothingToRepeat},
      {"a|+b", RegexError::kNothingToRepeat},
      {"(?)", RegexError::kNothingToRepeat},
      {"a(b", RegexError::kUnmatchedParen},
      {"a)b", RegexError::kUnmatchedParen},
      {"((a)", RegexError::kUnmatchedParen},
      {"[z-a]", RegexError::kBadRange},
      {"[abc", RegexError::kUnmatchedBracket},
      {"[]", RegexError::kUnmatchedBracket},
      {"[^", RegexError::kUnmatchedBracket},
      {"abc\\", RegexError::kTrailingBackslash},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", RegexError::kTooManyGroups},
      {"((((((((((a))))))))))", RegexError::kTooManyGroups},
  };
  for (const auto& c : cases) {
    RegexError error = RegexError::kNone;
    EXPECT_FALSE(CompileRegex(c.pattern, &error).has_value()) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern << ": " << RegexErrorText(error);
  }
}

// Nine groups are accepted. "?" may apply to an operand that can be empty, and "(a*b)*" is fine
// because its operand always consumes a "b".
TEST(RegexTest, AcceptedEdgesOfTheErrorRules) {
  EXPECT_TRUE(CompileRegex("(a)(b)(c)(d)(e)(f)(g)(h)(i)"));  // nine groups
  EXPECT_TRUE(CompileRegex("(a*)?"));                        // "?" may repeat an empty operand
  EXPECT_TRUE(CompileRegex("(a*b)*"));
  EXPECT_TRUE(CompileRegex("a*b+c?"));
}

TEST(RegexTest, ProgramSizeLimit) {
  // A run of n ordinary bytes costs 3 + n + 1 bytes, the branch 3, the end 3 and the
  // leading magic byte 1: 11 + n in all.
  const size_t largest = RegexProgram::kMaxProgramBytes - 11;
  auto program = CompileRegex(std::string(largest, 'a'));
  ASSERT_TRUE(program);
  // The largest accepted run fills the program to exactly kMaxProgramBytes; one more byte gives
  // kTooBig.
  EXPECT_EQ(program->EncodedBytes(), RegexProgram::kMaxProgramBytes);
  // "aaaa" is shorter than the run of literal bytes, so it cannot match.
  EXPECT_FALSE(MatchRegex(*program, "aaaa"));

  RegexError error = RegexError::kNone;
  EXPECT_FALSE(CompileRegex(std::string(largest + 1, 'a'), &error));
  EXPECT_EQ(error, RegexError::kTooBig);
  // Bracket ranges count every member byte: 200 full ranges exceed the limit.
  std::string classes;
  for (int i = 0; i < 200; ++i) classes += "[\x01-\xff]";
  EXPECT_FALSE(CompileRegex(classes, &error));
  EXPECT_EQ(error, RegexError::kTooBig);
}

// The NUL ends the pattern, so the unclosed "(" after it is never parsed. In the name "a\0b" only
// "a" is seen, so "ab" is not found.
TEST(RegexTest, NulEndsPatternAndName) {
  auto program = CompileRegex(std::string_view("ab\0(", 4));
  ASSERT_TRUE(program);
  EXPECT_TRUE(MatchRegex(*program, "xab"));
  EXPECT_FALSE(MatchRegex(*program, std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace qv

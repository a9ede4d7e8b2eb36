// NamePattern: one user pattern compiled once and tested against many bare names.
//
// The pattern kind numbers are the ones stored everywhere (dialog settings, search
// profiles, mask groups): 0 wildcards, 1 part of the name, 2 regular expression.
// Wildcards always fold both sides with the code page's case rules; for the other
// kinds the caller says how case is treated:
//   search          part, similar words and regex: ASCII folded   (CaseMode::kAscii)
//   select by mask  part and regex: exact, case-sensitive           (CaseMode::kExact)
//
// A wildcard text of two or more masks (MaskList, space separates) matches when any
// mask matches; otherwise the whole text is the one mask. A regular expression that
// does not compile falls back to part of the name (without similar words) for this
// pattern; CompileAndReport tells the user (message 400), as it does when the rows of
// the similar-words matcher cannot be allocated (message 116, plain part of name).
//
// Matches() is not const because the similar-words rows are reused: one pattern
// object serves one thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ByteScan.h"
#include "search/RegexProgram.h"
#include "search/SimilarMatcher.h"

namespace qv {

enum PatternKind : int { kPatternWildcards = 0, kPatternPart = 1, kPatternRegex = 2 };

enum class CaseMode { kAscii, kCodePage, kExact };

struct NamePatternSpec {
  std::string text;  // ANSI
  int kind = kPatternWildcards;
  CaseMode caseMode = CaseMode::kAscii;
  bool similar = false;  // part of name only
};

class CNamePattern {
 public:
  enum class Outcome {
    kOk,
    kRegexFallback,       // the expression did not compile: part of name is used
    kSimilarUnavailable,  // similar-words rows could not be allocated: plain part is used
  };

  // Builds the matcher; shows nothing.
  Outcome Compile(const NamePatternSpec& patternSpec);
  // Builds the matcher and reports a fallback through the messages interface
  // (message 400 for an expression, 116 for similar words).
  Outcome CompileAndReport(const NamePatternSpec& patternSpec);

  bool Matches(std::string_view name);
  // False only for a name Matches() refuses: a test of a few bytes (the bytes after a
  // mask's last "*", a byte the text starts with) made before a name is even read whole.
  // `table` is CodePageLowerTable(), fetched once by the caller.
  bool MayMatch(std::string_view name, const uint8_t* table) const {
    // Part of the name (inline: the walk asks for every name): the folded name is never
    // longer than the stored one, and holds the text only where the stored name holds a
    // byte that folds to the text's first byte.
    if (m_kind == kPatternPart && m_firstByteCount != 0)
      return name.size() >= m_text.size() &&
             FindEitherByte(name, 0, m_firstBytes[0], m_firstBytes[1]) != std::string_view::npos;
    return MayMatchOther(name, table);
  }

  // The reading in force after any fallback.
  int Kind() const { return m_kind; }
  bool Similar() const { return m_similar; }
  RegexError LastRegexError() const { return m_regexError; }
  // The wildcard masks (one entry for a single-mask text).
  const std::vector<std::string>& Masks() const { return m_masks; }

 private:
  std::string Fold(std::string_view s) const;
  // Matches() of a plain part of name whose first byte has one or two forms; `fold` folds
  // a byte of the name as the text was folded.
  template <typename FoldByte>
  bool MatchesPart(std::string_view name, FoldByte fold) const;
  bool MayMatchMasks(std::string_view name, const uint8_t* table) const;
  // MayMatch of the other readings.
  bool MayMatchOther(std::string_view name, const uint8_t* table) const;

  int m_kind = kPatternWildcards;
  CaseMode m_caseMode = CaseMode::kAscii;
  bool m_similar = false;
  std::string m_text;                // folded per m_caseMode (part, similar)
  // Plain part of name: the bytes that fold to the text's first byte, when there are
  // at most two (else MayMatch lets every name through); one byte stands in both places.
  char m_firstBytes[2] = {};
  int m_firstByteCount = 0;
  std::vector<std::string> m_masks;  // code-page folded wildcard masks
  std::vector<bool> m_maskHasDot;    // per mask: it holds a "."
  std::vector<size_t> m_maskTail;    // per mask: where the bytes after its last "*" start
  // Every mask is "*" and plain bytes not ending in "." ("*", "*.jpg"): the tail test
  // alone decides, on the name's own bytes.
  bool m_tailsDecide = false;
  std::optional<RegexProgram> m_regex;
  SimilarMatcher m_similarMatcher;
  RegexError m_regexError = RegexError::kNone;
  std::string m_scratch;  // the folded name under test
};

// The no-wildcard warning before a search: for kind 0 and a text without "?" and "*",
// unless HKCU "...\Search" "Wildcards Warning" is nonzero, asks message 102 (Yes, No,
// Cancel). Yes: returns kind 1. No: returns the kind unchanged. Cancel: stores
// "Wildcards Warning" = 1 and returns the kind unchanged. The search goes on in all
// three cases.
int CheckWildcards(std::string_view text, int kind);

}  // namespace qv

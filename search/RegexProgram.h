// Regular expressions for name patterns: a small POSIX-extended subset compiled to a
// program for a Thompson-NFA simulation, so matching one name costs at most
// (name length + 1) x (program length) steps whatever the pattern.
//
// Syntax: alternation "|" (empty alternatives allowed), groups "(" ")" (at most 9),
// repetition "*", "+", "?" after an atom, "." any character, bracket expressions
// "[...]" and "[^...]" with ranges ("]" or "-" right after the opening is a member, "-"
// before the closing "]" is a member, a backslash inside is literal), "^" start of the
// name, "$" end of the name, "\" quoting the next character; every other byte, "{" and
// "}" included, stands for itself. Compile errors are listed in RegexError.
//
// Matching is a search for a match anywhere in the name (unanchored unless "^"/"$" are
// used); only yes or no is answered. Bytes are compared as given: callers fold both
// the pattern and the names when case should not count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

enum class RegexError {
  kNone,
  kTooManyGroups,      // a 10th "("
  kUnmatchedParen,     // "(" without ")" or ")" without "("
  kNestedRepetition,   // "a**", "a+?"
  kEmptyOperand,       // "*" or "+" on something that can match the empty string
  kNothingToRepeat,    // a repetition with no atom before it: "*a", "(+)", "a|?"
  kBadRange,           // "[z-a]"
  kUnmatchedBracket,   // "[" without "]"
  kTrailingBackslash,  // "\" as the last character
  kTooBig,             // the program would exceed kMaxProgramBytes
};

const char* RegexErrorText(RegexError error);

class RegexProgram {
 public:
  // Limit of the program size as the classic node encoding counts it (3 bytes per
  // node, literal runs and bracket members as bytes plus a terminator).
  static constexpr size_t kMaxProgramBytes = 32767;

  enum class Op : uint8_t { kChar, kAny, kClass, kBol, kEol, kSplit, kJmp, kMatch };
  struct Inst {
    Op op;
    uint8_t ch = 0;
    int32_t x = 0;  // kClass: class index; kSplit/kJmp: target
    int32_t y = 0;  // kSplit: second target
  };
  using ByteSet = std::array<uint64_t, 4>;

  bool Matches(std::string_view name) const;

  size_t Instructions() const { return m_code.size(); }
  size_t EncodedBytes() const { return m_encodedBytes; }

 private:
  friend class RegexCompiler;
  std::vector<Inst> m_code;
  std::vector<ByteSet> m_classes;
  size_t m_encodedBytes = 0;
};

// Compiles `text` (a NUL byte ends it); nullopt with `error` set when it is not valid.
std::optional<RegexProgram> CompileRegex(std::string_view text, RegexError* error = nullptr);
bool MatchRegex(const RegexProgram& program, std::string_view name);

}  // namespace qv

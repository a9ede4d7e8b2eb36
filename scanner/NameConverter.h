// CNameConverter: Linux file names (UTF-8 bytes, or anything) -> catalogue names
// (ANSI text in the code page in force).
//
// A character the code page lacks gets its base letter when it is an accented Latin
// letter ("ő" -> "o" where the code page has no "ő"), else "?". A name that is no
// valid UTF-8 is read as Latin-1. "\" separates catalogue paths, so it becomes "_".
// Every name that did not come through unchanged is counted and remembered (with
// its UTF-8 spelling) for the summary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CNameConverter {
 public:
  struct Change {
    std::string original;  // the name as the system spells it (made printable)
    std::string ansi;      // what the catalogue holds
  };

  // The catalogue spelling of `name`; records a change when it differs.
  std::string Convert(std::string_view name);
  // The catalogue spelling without recording anything (paths, labels).
  static std::string ToAnsi(std::string_view name, bool* changed = nullptr);

  uint64_t ChangedCount() const { return m_changed; }
  // The first kMaxRemembered changes.
  const std::vector<Change>& Changes() const { return m_changes; }
  static constexpr size_t kMaxRemembered = 10000;

 private:
  uint64_t m_changed = 0;
  std::vector<Change> m_changes;
};

// The base letter of an accented Latin letter (U+00C0 .. U+017F), else 0.
char LatinBaseLetter(char32_t ch);
// True when `s` is valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view s);
// `name` with control characters and bytes that are no UTF-8 shown as "\xNN", for
// messages on a terminal.
std::string PrintableName(std::string_view name);

}  // namespace qv

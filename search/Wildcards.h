// Wildcard and part-of-name matching of one bare name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Whole-name wildcard match: "*" any run (empty and "." included), "?" exactly one
// character. Both sides are folded with the code page's case rules. When the name has
// no "." and the mask has one, "." is appended to the name first, so "*.*" matches
// "readme" and 'readme.*' matches "README".
bool MatchWildcards(std::string_view name, std::string_view mask);

// The same on a name and a mask already folded (the caller folds the mask once).
bool MatchWildcardsFolded(std::string_view foldedName, std::string_view foldedMask);
// The same on folded texts already cut at their first NUL, the caller telling whether
// the "." is appended to the name (the name has no "." and the mask has one).
bool MatchWildcardsCut(std::string_view foldedName, std::string_view foldedMask, bool appendDot);
// Whether the bytes after the mask's last "*" can end the name (with the "." appended
// when `appendDot`): false refuses the name for that mask whatever the stars take;
// true for a mask without "*". `lower` folds the name's bytes on the way (nullptr:
// the name is folded already), so a caller can refuse most names before folding them.
bool WildcardTailFits(std::string_view name, std::string_view foldedMask, bool appendDot,
                      const uint8_t* lower);
// The same with the mask's tail (the bytes after its last "*") found once beforehand.
// Inline: the walk tests every name with it.
inline bool WildcardTailBytesFit(std::string_view name, std::string_view tail, bool appendDot,
                                 const uint8_t* lower) {
  const size_t extra = appendDot ? 1u : 0u;
  if (tail.size() > name.size() + extra) return false;
  // From the last byte backwards: names that share a mask's "." differ at their ends.
  size_t i = tail.size();
  if (appendDot && i > 0) {
    --i;
    if (tail[i] != '?' && tail[i] != '.') return false;
  }
  const char* end = name.data() + name.size() - i;
  while (i > 0) {
    --i;
    const char c = tail[i];
    const char b = lower != nullptr ? char(lower[uint8_t(end[i])]) : end[i];
    if (c != '?' && c != b) return false;
  }
  return true;
}

// True when `text` occurs in `name` as a contiguous run of bytes; bytes are compared as
// they are (the caller folds). An empty text occurs in every name.
bool MatchPart(std::string_view name, std::string_view text);

}  // namespace qv

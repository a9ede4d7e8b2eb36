#include "search/Wildcards.h"

#include "platform/CodePage.h"

namespace qv {
namespace {

// The matcher walks NUL-terminated texts: a byte past the end reads as NUL. A name may
// carry one virtual "." after its last byte (the dot appended for masks with a dot),
// so no copy of the name is made.
struct Cursor {
  std::string_view text;
  size_t pos = 0;
  size_t extra = 0;  // 1 when a "." follows the text
  char At() const {
    return pos < text.size() ? text[pos] : (pos < text.size() + extra ? '.' : '\0');
  }
  bool More() const { return pos < text.size() + extra; }
};

std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

bool MatchWildcardsFolded(std::string_view foldedName, std::string_view foldedMask) {
  const std::string_view name = UpToNul(foldedName);
  const std::string_view mask = UpToNul(foldedMask);
  const bool addDot =
      name.find('.') == std::string_view::npos && mask.find('.') != std::string_view::npos;
  return MatchWildcardsCut(name, mask, addDot);
}

bool WildcardTailFits(std::string_view name, std::string_view foldedMask, bool appendDot,
                      const uint8_t* lower) {
  const size_t star = foldedMask.rfind('*');
  if (star == std::string_view::npos) return true;
  return WildcardTailBytesFit(name, foldedMask.substr(star + 1), appendDot, lower);
}

bool MatchWildcardsCut(std::string_view name, std::string_view maskText, bool appendDot) {
  Cursor n{name, 0, appendDot ? 1u : 0u}, m{maskText};
  // Whatever the stars take, the bytes after the last "*" must end the name: a cheap
  // refusal of most names before the back-tracking walk.
  if (!WildcardTailFits(name, maskText, appendDot, nullptr)) return false;
  // Literal prefix up to the first "*".
  while (n.More() && m.At() != '*') {
    if (m.At() != n.At() && m.At() != '?') return false;
    ++m.pos;
    ++n.pos;
  }
  // One back-track point: the mask position after the last "*" and the name position
  // where that star's run is tried next. Each mismatch retries one byte further on,
  // so the work is bounded by name length times mask length.
  size_t mp = m.pos, cp = n.pos;
  while (n.More()) {
    if (m.At() == '*') {
      ++m.pos;
      if (!m.More()) return true;
      mp = m.pos;
      cp = n.pos + 1;
    } else if (m.At() == n.At() || m.At() == '?') {
      ++m.pos;
      ++n.pos;
    } else {
      m.pos = mp;
      n.pos = cp++;
    }
  }
  while (m.At() == '*') ++m.pos;
  return !m.More();
}

bool MatchWildcards(std::string_view name, std::string_view mask) {
  return MatchWildcardsFolded(FoldCodePageString(UpToNul(name)), FoldCodePageString(UpToNul(mask)));
}

bool MatchPart(std::string_view name, std::string_view text) {
  return name.find(text) != std::string_view::npos;
}

}  // namespace qv

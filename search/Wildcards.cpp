#include "search/Wildcards.h"

#include "platform/CodePage.h"

namespace qv {
namespace {

// The matcher walks NUL-terminated texts: a byte past the end reads as NUL.
struct Cursor {
  std::string_view text;
  size_t pos = 0;
  char At() const { return pos < text.size() ? text[pos] : '\0'; }
  bool More() const { return pos < text.size(); }
};

std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

bool MatchWildcardsFolded(std::string_view foldedName, std::string_view foldedMask) {
  std::string name(UpToNul(foldedName));
  const std::string_view maskText = UpToNul(foldedMask);
  if (name.find('.') == std::string::npos && maskText.find('.') != std::string_view::npos)
    name += '.';

  Cursor n{name}, m{maskText};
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

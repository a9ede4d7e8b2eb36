#include "search/NamePattern.h"

#include <cstring>

#include "catalogue/DisplayName.h"
#include "catalogue/Profile.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "resources/viewer/ViewerStrings.h"
#include "search/MaskList.h"
#include "search/SearchRegistry.h"
#include "search/Wildcards.h"

namespace qv {
namespace {

constexpr uint32_t kMsgNoWildcards = 102;
constexpr uint32_t kMsgOutOfMemory = 116;
constexpr uint32_t kMsgRegexFallback = 400;

}  // namespace

std::string CNamePattern::Fold(std::string_view s) const {
  switch (m_caseMode) {
    case CaseMode::kAscii:
      return FoldAsciiString(s);
    case CaseMode::kCodePage:
      return FoldCodePageString(s);
    case CaseMode::kExact:
      break;
  }
  return std::string(s);
}

CNamePattern::Outcome CNamePattern::Compile(const NamePatternSpec& patternSpec) {
  *this = CNamePattern();
  m_caseMode = patternSpec.caseMode;
  m_kind = (patternSpec.kind == kPatternPart || patternSpec.kind == kPatternRegex)
               ? patternSpec.kind
               : kPatternWildcards;
  const std::string text = patternSpec.text.substr(0, patternSpec.text.find('\0'));
  Outcome outcome = Outcome::kOk;

  if (m_kind == kPatternWildcards) {
    m_masks = MaskList(text, true).All();
    if (m_masks.size() < 2) m_masks.assign(1, text);
    m_tailsDecide = true;
    for (auto& mask : m_masks) {
      mask = FoldCodePageString(mask.substr(0, mask.find('\0')));
      m_maskHasDot.push_back(mask.find('.') != std::string::npos);
      const size_t star = mask.rfind('*');
      m_maskTail.push_back(star == std::string::npos ? std::string::npos : star + 1);
      // A mask of "*" and plain bytes not ending in "." matches exactly the names that
      // end in its tail: a name without a "." gets one appended only for masks with a
      // ".", which then lies inside the tail, and the appended "." ends no such tail.
      m_tailsDecide = m_tailsDecide && star == 0 && mask.find('?') == std::string::npos &&
                      (mask.size() == 1 || mask.back() != '.');
    }
    return outcome;
  }
  m_text = Fold(text);
  if (m_kind == kPatternRegex) {
    m_regex = CompileRegex(m_text, &m_regexError);
    if (m_regex) return outcome;
    m_kind = kPatternPart;  // for this pattern only; what the dialog stores stays 2
    return Outcome::kRegexFallback;
  }
  if (patternSpec.similar) {
    m_similar = m_similarMatcher.Prepare(m_text);
    if (!m_similar) outcome = Outcome::kSimilarUnavailable;
  }
  if (!m_similar && !m_text.empty()) {
    const uint8_t* table = m_caseMode == CaseMode::kCodePage ? CodePageLowerTable() : nullptr;
    int count = 0;
    for (int b = 0; b < 256 && count <= 2; ++b) {
      const uint8_t folded = table != nullptr                   ? table[b]
                             : m_caseMode == CaseMode::kAscii ? FoldAscii(uint8_t(b))
                                                                : uint8_t(b);
      if (folded != uint8_t(m_text[0])) continue;
      if (count < 2) m_firstBytes[count] = char(b);
      ++count;
    }
    m_firstByteCount = count <= 2 ? count : 0;
    if (count == 1) m_firstBytes[1] = m_firstBytes[0];
  }
  return outcome;
}

CNamePattern::Outcome CNamePattern::CompileAndReport(const NamePatternSpec& patternSpec) {
  const Outcome outcome = Compile(patternSpec);
  if (outcome == Outcome::kRegexFallback)
    ShowMessageText(kMsgRegexFallback, Str(kMsgRegexFallback), MsgButtons::Ok, MsgIcon::Warning);
  else if (outcome == Outcome::kSimilarUnavailable)
    ShowMessageText(kMsgOutOfMemory, Str(kMsgOutOfMemory), MsgButtons::Ok, MsgIcon::Error);
  return outcome;
}

// Most names fail every mask on their last bytes: they are refused here, before their
// "." is looked for and before they are folded. The tail is tested on the name's own
// bytes, without the "." the full match appends to a name that has none: that could
// refuse such a name wrongly only when the tail ends in "." or "?", so those masks let
// every name through to the full match.
bool CNamePattern::MayMatchMasks(std::string_view name, const uint8_t* table) const {
  for (size_t i = 0; i < m_masks.size(); ++i) {
    if (m_maskTail[i] == std::string::npos) return true;
    const std::string_view tail = std::string_view(m_masks[i]).substr(m_maskTail[i]);
    if (WildcardTailBytesFit(name, tail, false, table)) return true;
    if (m_maskHasDot[i] && !tail.empty() && (tail.back() == '.' || tail.back() == '?'))
      return true;
  }
  return false;
}

bool CNamePattern::MayMatchOther(std::string_view name, const uint8_t* table) const {
  if (m_kind != kPatternWildcards) return true;
  // The whole name first: a name is cut at a NUL only when the whole one fails (a name
  // that passes may still fail Matches, which cuts it first).
  if (MayMatchMasks(name, table)) return true;
  const size_t nul = name.find('\0');
  return nul != std::string_view::npos && MayMatchMasks(name.substr(0, nul), table);
}

// The text is compared at each byte that folds to its first byte, the name's bytes folded
// on the way (no copy). A name ends at its first NUL, which the text never holds: the
// first place the text is found counts when no NUL comes before it.
template <typename FoldByte>
bool CNamePattern::MatchesPart(std::string_view name, FoldByte fold) const {
  const size_t length = m_text.size();
  if (name.size() < length) return false;
  const size_t last = name.size() - length;
  for (size_t at = 0; at <= last; ++at) {
    at = FindEitherByte(name.substr(0, last + 1), at, m_firstBytes[0], m_firstBytes[1]);
    if (at == std::string_view::npos) return false;
    size_t i = 1;
    while (i < length && char(fold(uint8_t(name[at + i]))) == m_text[i]) ++i;
    if (i == length) return !AnyByteBelow(name.substr(0, at), 1);
  }
  return false;
}

bool CNamePattern::Matches(std::string_view name) {
  if (m_kind == kPatternPart && !m_similar && m_firstByteCount != 0) {
    switch (m_caseMode) {
      case CaseMode::kAscii:
        return MatchesPart(name, FoldAscii);
      case CaseMode::kCodePage: {
        const uint8_t* lower = CodePageLowerTable();
        return MatchesPart(name, [lower](uint8_t b) { return lower[b]; });
      }
      case CaseMode::kExact:
        return MatchesPart(name, [](uint8_t b) { return b; });
    }
  }
  const uint8_t* table = nullptr;
  if (m_kind == kPatternWildcards || m_caseMode == CaseMode::kCodePage)
    table = CodePageLowerTable();
  if (m_kind == kPatternWildcards) {
    name = name.substr(0, name.find('\0'));
    if (!MayMatchMasks(name, table)) return false;
    if (m_tailsDecide) return true;
  }
  // The folded name goes into a buffer kept between calls (no allocation per name). A
  // name ends at its first NUL: the fold finds it on its way.
  m_scratch.assign(name);
  size_t length = 0;
  const size_t size = m_scratch.size();
  char* const bytes = m_scratch.data();
  if (table != nullptr) {
    for (; length < size && bytes[length] != '\0'; ++length)
      bytes[length] = char(table[uint8_t(bytes[length])]);
  } else if (m_caseMode == CaseMode::kAscii) {
    for (; length < size && bytes[length] != '\0'; ++length)
      bytes[length] = char(FoldAscii(uint8_t(bytes[length])));
  } else {
    while (length < size && bytes[length] != '\0') ++length;
  }
  const std::string_view folded(bytes, length);
  switch (m_kind) {
    case kPatternWildcards: {
      // Folding leaves "." alone, so the unfolded name tells whether it has one.
      const bool hasDot = name.find('.') != std::string_view::npos;
      for (size_t i = 0; i < m_masks.size(); ++i)
        if (MatchWildcardsCut(folded, m_masks[i], !hasDot && m_maskHasDot[i])) return true;
      return false;
    }
    case kPatternRegex:
      return m_regex->Matches(folded);
    default:
      break;
  }
  return m_similar ? m_similarMatcher.Match(folded) : MatchPart(folded, m_text);
}

int CheckWildcards(std::string_view text, int kind) {
  if (kind != kPatternWildcards) return kind;
  text = text.substr(0, text.find('\0'));
  if (text.find_first_of("?*") != std::string_view::npos) return kind;
  if (ReadViewerDword(kSearchSection, kWildcardsWarningValue, 0) != 0) return kind;
  switch (ShowMessageText(kMsgNoWildcards, Str(kMsgNoWildcards), MsgButtons::YesNoCancel,
                          MsgIcon::Question)) {
    case MsgAnswer::Yes:
      return kPatternPart;
    case MsgAnswer::Cancel:
      Registry::Instance().SetDword(Hive::CurrentUser, ViewerSectionKey(kSearchSection),
                                    kWildcardsWarningValue, 1);
      return kind;
    default:
      return kind;
  }
}

}  // namespace qv

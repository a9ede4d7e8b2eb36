#include "search/SearchResultItem.h"

#include <array>

#include "catalogue/CFolderNode.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

constexpr uint32_t kStrRating = 388;
constexpr uint32_t kStrUnknownSize = 449;  // "?", as the file list shows it

struct ColumnSpec {
  uint32_t titleId;
  int width;
  bool right;
};
constexpr ColumnSpec kColumns[kResultColumns] = {
    {143, 15, false}, {387, 4, false}, {141, 16, false}, {135, 10, true},
    {277, 10, true},  {278, 9, true},  {138, 6, false},  {303, 6, false},
};

const std::array<uint8_t, 256>& UpperTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[size_t(c)] = uint8_t(c);
    const uint8_t* lower = CodePageLowerTable();
    for (int c = 0; c < 256; ++c)
      if (lower[c] != c) t[lower[c]] = uint8_t(c);
    return t;
  }();
  return table;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(UpperTable()[uint8_t(c)]);
  return out;
}

std::string AttributeLetters(uint32_t a) {
  return Format("%c%c%c%c%c", (a & kAttrReadOnly) ? 'r' : '-', (a & kAttrArchiveBit) ? 'a' : '-',
                (a & kAttrHidden) ? 'h' : '-', (a & kAttrSystem) ? 's' : '-',
                (a & kAttrCompressed) ? 'c' : '-');
}

}  // namespace

std::string ShowCaseName(std::string_view name, bool folder, uint32_t show) {
  switch (show) {
    case 1:
      return FoldCodePageString(name);
    case 2:
      return Upper(name);
    case 3: {
      std::string s = FoldCodePageString(name);
      if (!s.empty()) s[0] = char(UpperTable()[uint8_t(s[0])]);
      return s;
    }
    case 4:
      return folder ? Upper(name) : FoldCodePageString(name);
    default:
      return std::string(name);
  }
}

std::string FirstCommentLine(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  text = text.substr(0, text.find("\r\n"));
  return std::string(text.substr(0, kResultCommentMax));
}

const std::string& ResultColumnTitle(int column) {
  static const std::string kNone;
  return column >= 0 && column < kResultColumns ? Str(kColumns[column].titleId) : kNone;
}

int ResultColumnWidth(int column) {
  return column >= 0 && column < kResultColumns ? kColumns[column].width : 0;
}

bool ResultColumnRightAligned(int column) {
  return column >= 0 && column < kResultColumns && kColumns[column].right;
}

std::string SearchResultItem::ColumnText(int column) const {
  switch (column) {
    case kResName:
      return displayName;
    case kResRating:
      if (IsVolumeReference() || item.m_rating == 0) return {};
      return Format(Str(kStrRating).c_str(), unsigned(item.m_rating));
    case kResPath:
      return path;
    case kResSize:
      if (IsFolder()) return Str(141);
      return item.HasUnknownSize() ? Str(kStrUnknownSize) : FormatSize(item.m_size);
    case kResDate:
      return FormatDate(item.m_time);
    case kResTime:
      return FormatTime(item.m_time);
    case kResAttributes:
      return AttributeLetters(item.m_attributes);
    case kResComment:
      return comment;
    default:
      return {};
  }
}

}  // namespace qv

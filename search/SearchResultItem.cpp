/*
 * Holds the column table of the search result list and the text of each column for one row. The
 * column accessors return a neutral value (empty title, width 0, not right-aligned) for a column
 * outside 0..7, and ColumnText gives an empty string there.
 */
#include "search/SearchResultItem.h"

#include "catalogue/CFolderNode.h"
#include "catalogue/RowText.h"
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
// Indexed by column number, so the rows must stay in the order of ResultColumn.
constexpr ColumnSpec kColumns[kResultColumns] = {
    {143, 15, false}, {387, 4, false}, {141, 16, false}, {135, 10, true},
    {277, 10, true},  {278, 9, true},  {138, 6, false},  {303, 6, false},
};

}  // namespace

// Cuts at the first NUL, then at the first CR LF, then to 255 bytes: "ab\r\ncd" gives "ab", while
// a lone LF is kept. When find returns npos, substr keeps the whole text.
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
      // Volume references and unrated entries (rating 0) leave the cell blank.
      if (IsVolumeReference() || item.m_rating == 0) return {};
      return Format(Str(kStrRating).c_str(), unsigned(item.m_rating));
    case kResPath:
      return path;
    case kResSize:
      // A folder's size cell shows string 141, the same text as the path column title.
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

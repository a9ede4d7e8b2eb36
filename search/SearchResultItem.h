// SearchResultItem: the data of one row of the search result list, and the texts of its
// eight columns.
//
//   column | title (string)          | text
//   0      | "Soubor" (143)          | display name (letter case of "Show")
//   1      | "#" (387)               | "[%u]" (388) of a nonzero rating; "" for a volume
//   2      | "Složka souborů" (141)  | path: volume name, "\", folders down to the entry
//   3      | "Velikost" (135)        | "Složka souborů" for a folder, "?" (449) for an
//          |                         | unknown size, else the scaled size
//   4      | "Datum" (277)           | date in the user's short format
//   5      | "Čas" (278)             | time in the user's short format
//   6      | "Atributy" (138)        | "rahsc", "-" for each absent attribute
//   7      | "Komentář" (303)        | first line of the comment, at most 255 characters
//
// A row owns copies of everything it shows; it keeps no pointer into the walk's folder
// store. `category` names the category entry a row came from (owned by the document).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/CFileItem.h"
#include "search/MatchRecord.h"

class CCategoryItem;

namespace qv {

constexpr int kResultColumns = 8;
enum ResultColumn : int {
  kResName = 0,
  kResRating = 1,
  kResPath = 2,
  kResSize = 3,
  kResDate = 4,
  kResTime = 5,
  kResAttributes = 6,
  kResComment = 7,
};

// Message shown when a row's comment cannot be read.
constexpr uint32_t kMsgCommentReadError = 320;
// Longest comment text a row keeps.
constexpr size_t kResultCommentMax = 255;

struct SearchResultItem {
  uint32_t slot = 0;
  uint32_t volumeIdentity = 0;  // the volume's file area position
  uint16_t volumeType = 0;      // for volume references (their icon)
  EntryKind kind = EntryKind::kFile;
  CFileItem item;  // m_folder is always nullptr here
  std::string displayName;
  std::string path;
  std::string volumeName;
  std::string comment;  // column 7 as shown
  const CCategoryItem* category = nullptr;

  // A folder (attribute 0x10); archives are entries with a size, like files.
  bool IsFolder() const { return (item.m_attributes & 0x10) != 0; }
  bool IsVolumeReference() const { return kind == EntryKind::kVolume; }
  std::string ColumnText(int column) const;
};

// The title of a result column (ANSI), "" outside 0..7.
const std::string& ResultColumnTitle(int column);
// Width of a column in average character widths (15, 4, 16, 10, 10, 9, 6, 6).
int ResultColumnWidth(int column);
// True for the right-aligned columns (size, date, time).
bool ResultColumnRightAligned(int column);

// The first line of a comment (up to the first CR LF), at most 255 characters.
std::string FirstCommentLine(std::string_view text);

}  // namespace qv

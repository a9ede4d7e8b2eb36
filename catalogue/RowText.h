// The display texts of the volume list and of folder contents, one cell at a time:
// the viewer's list model asks for them on demand, qvcat prints whole rows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Files.h"  // Extension

class CFileItem;
class CVolumeRecord;

namespace qv {

// Columns of the volume list (mode 0) and of folder contents (mode 1).
enum VolumeColumn {
  kVolName,
  kVolFiles,
  kVolFolders,
  kVolSize,
  kVolTime,
  kVolComment,
  kVolColumns
};
enum FileColumn {
  kColName,
  kColRating,
  kColSize,
  kColType,
  kColTime,
  kColAttr,
  kColComment,
  kFileColumns
};

// Columns of category contents (mode 2).
enum CategoryColumn {
  kCatName,
  kCatRating,
  kCatSize,
  kCatTime,
  kCatVolume,
  kCatPath,
  kCatComment,
  kCategoryColumns
};

struct RowTextOptions {
  uint32_t show = 0;       // letter case of names ("Show")
  bool onlyBytes = false;  // "Only Bytes"
  bool showSystemIcons = true;
  bool showFiles = true;  // file rows of folder contents get no text while off
};

// "rahsc" with "-" for each absent attribute.
std::string AttributeLetters(uint32_t attributes);
void AppendAttributeLetters(std::string& out, uint32_t attributes);
// The same five letters at `out`; returns the end.
constexpr size_t kAttributeLetters = 5;
char* WriteAttributeLetters(char* out, uint32_t attributes);
bool IsParentRow(const CFileItem& item);
bool IsFolderLike(const CFileItem& item);  // a folder or an archive

// The type name a system gives for an extension ("" when none).
using TypeNameFn = std::function<std::string(const CFileItem&)>;
// The comment or description text of a row, in full (line breaks kept).
using CommentFn = std::function<std::string(const CFileItem&)>;
using VolumeCommentFn = std::function<std::string(const CVolumeRecord&)>;

inline constexpr size_t kCellBuffer = 260;

std::string FileRowText(const CFileItem& item, int column, const RowTextOptions& options,
                        const TypeNameFn& typeName, const CommentFn& comment);
std::string VolumeRowText(const CVolumeRecord& volume, int column, const VolumeCommentFn& comment);
struct CategoryRow;
using CategoryCommentFn = std::function<std::string(const CategoryRow&)>;
// Name, rating, size and time as in folder contents ("Show Files" does not apply); a
// subcategory shows its name only, a volume reference no rating.
std::string CategoryRowText(const CategoryRow& row, int column, const RowTextOptions& options,
                            const CategoryCommentFn& comment);
// A comment in one line: CR LF pairs become ", " (volume list form).
std::string JoinLines(std::string_view text);

// The status-bar description of one entry: "name: [Složka souborů, ]size, date,
// time, rahsc".
std::string DescribeEntry(const CFileItem& item, uint32_t show);

}  // namespace qv

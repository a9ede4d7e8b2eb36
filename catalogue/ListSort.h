// Sorting of folder contents and volume rows, for the file list and the HTML export.
// Folder contents keep their groups in every direction: ".." first, then category
// folder rows, volume rows, folders and archives, then everything else; the key orders within a group, ties of the keys
// other than name and comment fall back to the name. Volumes sort without groups.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFileItem;
class CVolumeRecord;

namespace qv {

struct CategoryRow;

// Folder-contents keys (column numbers; 3 is the extension, 5 does not sort).
enum FileSortKey : int { kSortName = 0, kSortRating = 1, kSortSize = 2, kSortExt = 3,
                         kSortTime = 4, kSortAttr = 5, kSortComment = 6 };
// Volume keys: 0 name, 1 files, 2 folders, 3 size, 4 time added, 5 comment.

// The folder-contents key for the "Sort" setting (0 name, 1 size, 2 extension,
// 3 time, 4 rating; others name).
int SortKeyFromSetting(uint32_t sort);
// The group of a folder-contents row (0, 1, 2, 3 or 100).
int RowGroup(const CFileItem& item);

// The one-line comment text of a row, at most 255 characters.
using SortTextFn = std::function<std::string(const CFileItem&)>;
using VolumeSortTextFn = std::function<std::string(const CVolumeRecord&)>;

// "Does a come before b?" for folder contents.
bool LessFileRow(const CFileItem& a, const CFileItem& b, int key, bool ascending,
                 const SortTextFn& text);
void SortFileRows(std::vector<CFileItem*>& rows, int key, bool ascending,
                  const SortTextFn& text);
// Category contents: groups by the row's flags (".." first, then 0x10 or 0x40, 0x01,
// 0x02, 0x04, 0x08, the rest), in every direction. Keys: 0 name, 1 rating, 2 size,
// 3 time, 4 volume name, 5 containing path, 6 comment; ties of 1-5 by name.
using CategorySortTextFn = std::function<std::string(const CategoryRow&)>;
int CategoryRowGroup(const CategoryRow& row);
void SortCategoryRows(std::vector<CategoryRow>& rows, int key, bool ascending,
                      const CategorySortTextFn& text);
void SortVolumeRows(std::vector<CVolumeRecord*>& rows, int key, bool ascending,
                    const VolumeSortTextFn& text);

}  // namespace qv

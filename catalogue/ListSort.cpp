/*
 * Orders the rows of folder contents, category contents and the volume list with stable sorts, so
 * rows that compare equal keep their incoming order. Folder and category rows are first split into
 * groups that keep their order in both directions, and only the key comparison inside a group is
 * reversed for a descending sort. Comment keys fetch each row's text once into a map, cut to 255
 * characters, before sorting; the comparators then read from that map.
 */
#include "catalogue/ListSort.h"

#include <algorithm>
#include <unordered_map>

#include "catalogue/CFileItem.h"
#include "catalogue/CategoryList.h"
#include "catalogue/CFolderNode.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/RowText.h"
#include "platform/CodePage.h"

namespace qv {

// The setting numbers differ from the column keys: setting 1 is size but key 1 is rating, so the
// values are mapped one by one.
int SortKeyFromSetting(uint32_t sort) {
  switch (sort) {
    case 1: return kSortSize;
    case 2: return kSortExt;
    case 3: return kSortTime;
    case 4: return kSortRating;
    default: return kSortName;
  }
}

// The checks run in this order, so a parent row is group 0 whatever its flags, and a row flagged
// both as category and as volume falls in group 1.
int RowGroup(const CFileItem& item) {
  if (IsParentRow(item)) return 0;
  if (item.m_attributes & kAttrCategoryRow) return 1;
  if (item.m_attributes & kAttrVolumeRow) return 2;
  if (item.m_attributes & (kAttrDirectory | kAttrArchiveFile) || item.IsFolderRow()) return 3;
  return 100;
}

namespace {

template <typename T>
int Cmp(T a, T b) { return a < b ? -1 : a > b ? 1 : 0; }

// Name and comment compare without a tie-break, while the other keys fall back to the folded name,
// so two files of 10 bytes sort by name. An unknown key, or the comment key without a text
// function, gives 0 and leaves the stable order.
int CompareWithinGroup(const CFileItem& a, const CFileItem& b, int key, const SortTextFn& text) {
  int c = 0;
  switch (key) {
    case kSortName: return CompareFolded(a.m_name, b.m_name);
    case kSortRating: c = Cmp(a.m_rating, b.m_rating); break;
    case kSortSize: c = Cmp(a.m_size, b.m_size); break;
    case kSortExt:
      c = CompareFolded(Extension(a.m_name), Extension(b.m_name));
      break;
    case kSortTime: c = Cmp(a.m_time, b.m_time); break;
    case kSortComment: return text ? CompareFolded(text(a), text(b)) : 0;
    default: return 0;
  }
  return c != 0 ? c : CompareFolded(a.m_name, b.m_name);
}

int CompareVolumes(const CVolumeRecord& a, const CVolumeRecord& b, int key,
                   const VolumeSortTextFn& text) {
  int c = 0;
  switch (key) {
    case 0: return CompareFolded(a.m_name, b.m_name);
    case 1: c = Cmp(a.m_fileCount, b.m_fileCount); break;
    case 2: c = Cmp(a.m_folderCount, b.m_folderCount); break;
    case 3: c = Cmp(a.m_totalSize, b.m_totalSize); break;
    case 4: c = Cmp(a.m_addedTime, b.m_addedTime); break;
    case 5: return text ? CompareFolded(text(a), text(b)) : 0;
    default: return 0;
  }
  return c != 0 ? c : CompareFolded(a.m_name, b.m_name);
}

// The embedded entry's values as the category list shows them: subcategories have
// none, a volume reference no rating.
struct CategorySortValues {
  uint16_t rating = 0;
  uint64_t size = 0, time = 0;
  std::string_view volume, path;
};

// A row without a reference (a subcategory) keeps all values zero or empty, so subcategories tie
// on every key and are ordered by name.
CategorySortValues ValuesOf(const CategoryRow& row) {
  CategorySortValues v;
  if (const CCategoryItem* r = row.Reference()) {
    v.rating = r->IsVolume() ? 0 : r->m_item.m_rating;
    v.size = r->m_item.m_size;
    v.time = r->m_item.m_time;
    v.volume = r->m_volumeName;
    v.path = r->m_path;
  }
  return v;
}

int CompareCategoryRows(const CategoryRow& a, const CategoryRow& b, int key) {
  const CategorySortValues va = ValuesOf(a), vb = ValuesOf(b);
  int c = 0;
  switch (key) {
    case 0: return CompareFolded(a.Name(), b.Name());
    case 1: c = Cmp(va.rating, vb.rating); break;
    case 2: c = Cmp(va.size, vb.size); break;
    case 3: c = Cmp(va.time, vb.time); break;
    case 4: c = CompareFolded(va.volume, vb.volume); break;
    case 5: c = CompareFolded(va.path, vb.path); break;
    default: return 0;
  }
  return c != 0 ? c : CompareFolded(a.Name(), b.Name());
}

}  // namespace

int CategoryRowGroup(const CategoryRow& row) {
  if (row.kind == CategoryRow::kParent) return 0;
  const uint32_t f = row.Flags();
  if (f & (kCategoryRefFolder | kCategoryIsFolder)) return 1;
  if (f & kCategoryRefVolume) return 2;
  if (f & 0x02) return 3;
  if (f & 0x04) return 4;
  if (f & kCategoryRefFile) return 5;
  return 100;
}

void SortCategoryRows(std::vector<CategoryRow>& rows, int key, bool ascending,
                      const CategorySortTextFn& text) {
  if (rows.empty() || key < 0 || key > 6) return;
  std::unordered_map<const CTreeNode*, std::string> cache;
  // Without a text function the map stays empty and the comparator's operator[] sees empty strings
  // for all rows, so comment sorting keeps the order within each group.
  if (key == 6 && text)  // read once per row, not once per comparison
    for (const CategoryRow& r : rows) cache.emplace(r.node, text(r).substr(0, 255));
  std::stable_sort(rows.begin(), rows.end(), [&](const CategoryRow& a, const CategoryRow& b) {
    const int ga = CategoryRowGroup(a), gb = CategoryRowGroup(b);
    if (ga != gb) return ga < gb;
    const int c = key == 6 ? CompareFolded(cache[a.node], cache[b.node])
                           : CompareCategoryRows(a, b, key);
    return ascending ? c < 0 : c > 0;
  });
}

bool LessFileRow(const CFileItem& a, const CFileItem& b, int key, bool ascending,
                 const SortTextFn& text) {
  const int ga = RowGroup(a), gb = RowGroup(b);
  if (ga != gb) return ga < gb;  // groups never reverse
  const int c = CompareWithinGroup(a, b, key, text);
  return ascending ? c < 0 : c > 0;
}

void SortFileRows(std::vector<CFileItem*>& rows, int key, bool ascending, const SortTextFn& text) {
  // The attribute key and keys above the comment key leave the order unchanged.
  if (rows.empty() || key == kSortAttr || key > kSortComment) return;
  if (key == kSortComment && text) {
    // Comments are read from the catalogue: once per row, not once per comparison.
    std::unordered_map<const CFileItem*, std::string> cache;
    for (const CFileItem* r : rows) cache.emplace(r, text(*r).substr(0, 255));
    // at() is enough here, because every row the sort compares was put in the map just above.
    SortTextFn cached = [&cache](const CFileItem& r) { return cache.at(&r); };
    std::stable_sort(rows.begin(), rows.end(), [&](const CFileItem* a, const CFileItem* b) {
      return LessFileRow(*a, *b, key, ascending, cached);
    });
    return;
  }
  std::stable_sort(rows.begin(), rows.end(), [&](const CFileItem* a, const CFileItem* b) {
    return LessFileRow(*a, *b, key, ascending, text);
  });
}

void SortVolumeRows(std::vector<CVolumeRecord*>& rows, int key, bool ascending,
                    const VolumeSortTextFn& text) {
  // Volumes have no groups: only the key decides, with ties of keys 1 to 4 resolved by name.
  if (rows.empty() || key < 0 || key > 5) return;
  std::unordered_map<const CVolumeRecord*, std::string> cache;
  if (key == 5 && text)
    for (const CVolumeRecord* r : rows) cache.emplace(r, text(*r).substr(0, 255));
  std::stable_sort(rows.begin(), rows.end(), [&](const CVolumeRecord* a, const CVolumeRecord* b) {
    const int c = key == 5 ? CompareFolded(cache[a], cache[b]) : CompareVolumes(*a, *b, key, text);
    return ascending ? c < 0 : c > 0;
  });
}

}  // namespace qv

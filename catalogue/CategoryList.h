// The listing of one category: the rows the file list shows for a category folder (or
// for the top level) and the way from a reference row to its entry in the volume tree.
// Rows point into the document's category tree and own nothing: the tree outlives every
// listing, and the viewer never changes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/Categories.h"

namespace qv {

struct CategoryRow {
  enum Kind : uint8_t { kParent, kSubcategory, kReference };
  Kind kind = kParent;
  const CTreeNode* node = nullptr;  // the subcategory's CCategoryFolder or the CCategoryItem

  const CCategoryFolder* Folder() const {
    return kind == kSubcategory ? static_cast<const CCategoryFolder*>(node) : nullptr;
  }
  const CCategoryItem* Reference() const {
    return kind == kReference ? static_cast<const CCategoryItem*>(node) : nullptr;
  }
  const std::string& Name() const;
  // The kind flags the list groups by: ".." 0x08, a subcategory 0x10, a reference its own.
  uint32_t Flags() const;
  // A reference the volume tree can show (a volume, a folder or a file).
  bool IsReference() const { return kind == kReference; }
};
using CategoryRows = std::vector<CategoryRow>;

struct CategoryTotals {
  uint32_t references = 0;
  uint32_t subcategories = 0;
  uint64_t totalSize = 0;  // sizes of the references; unknown sizes count 0
};

// The rows of `folder` (a CCategoryFolder, or the category tree's root for the top
// level): ".." below the top level, its subcategories, then its references in stored
// order. References at the top level belong to no category and are left out.
CategoryTotals ListCategory(const CTreeNode* folder, bool topLevel, CategoryRows& rows);

// The folder names to walk from a volume's root to show a reference in the volume
// tree: the containing path's components, and for a folder reference the folder
// itself. Components end at "\" or "/"; empty ones are skipped.
std::vector<std::string> ReferenceFolders(const CCategoryItem& reference);

}  // namespace qv

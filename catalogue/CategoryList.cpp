/*
 * Turns a category folder's children into list rows, and splits a reference's location into the
 * folder names used to reach it in the volume tree.
 */
#include "catalogue/CategoryList.h"

namespace qv {

const std::string& CategoryRow::Name() const {
  static const std::string kParentName("..");
  if (const CCategoryFolder* f = Folder()) return f->m_name;
  if (const CCategoryItem* r = Reference()) return r->m_item.m_name;
  return kParentName;
}

uint32_t CategoryRow::Flags() const {
  if (const CCategoryItem* r = Reference()) return r->m_flags;
  // Rows other than references take fixed flags by kind: the parent row gets the file-reference
  // flag and a subcategory the folder-reference flag.
  return kind == kSubcategory ? kCategoryRefFolder : kCategoryRefFile;
}

CategoryTotals ListCategory(const CTreeNode* folder, bool topLevel, CategoryRows& rows) {
  CategoryTotals totals;
  rows.clear();
  if (!folder) return totals;
  if (!topLevel) rows.push_back({CategoryRow::kParent, nullptr});
  // Two passes put every subcategory before every reference, whatever their stored order.
  for (const CTreeNode* n = folder->FirstChild(); n; n = n->Next()) {
    if (dynamic_cast<const CCategoryFolder*>(n)) {
      rows.push_back({CategoryRow::kSubcategory, n});
      ++totals.subcategories;
    }
  }
  if (topLevel) return totals;
  for (const CTreeNode* n = folder->FirstChild(); n; n = n->Next()) {
    const auto* item = dynamic_cast<const CCategoryItem*>(n);
    if (!item) continue;
    rows.push_back({CategoryRow::kReference, n});
    ++totals.references;
    if (!item->m_item.HasUnknownSize()) totals.totalSize += item->m_item.m_size;
  }
  return totals;
}

std::vector<std::string> ReferenceFolders(const CCategoryItem& reference) {
  std::string path = reference.m_path;
  if (reference.IsFolder()) {
    // Example: path Docs\Old and folder Img become Docs\Old\Img\, giving Docs, Old, Img. A
    // separator is added only when the path is non-empty and lacks one.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += reference.m_item.m_name + "\\";
  }
  // The containing path names folders only, whether or not it ends in a separator.
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (!part.empty()) parts.push_back(std::move(part));
    part.clear();
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

}  // namespace qv

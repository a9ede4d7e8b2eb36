// HtmlNode: one node of the tree the HTML writer collects. A folder's nodes live from
// their Volume, Folder or File call until the folder's pages are written, so memory is
// bounded by the deepest branch with its siblings, not by the catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CFileItem.h"
#include "catalogue/CVolumeRecord.h"

namespace qv {

struct HtmlNode {
  enum Kind { kRoot = 0, kItem = 1, kVolume = 2 };

  HtmlNode* parent = nullptr;
  std::vector<std::unique_ptr<HtmlNode>> children;  // arrival order until sorted
  std::string comment;
  std::string thumbnail;  // file name of the thumbnail, or ""
  Kind kind = kRoot;
  CFileItem item;                         // kItem: the entry (m_folder cleared)
  std::unique_ptr<CVolumeRecord> volume;  // kVolume
  uint32_t page = 0;  // the number of the node's pages ("%08X.htm", "%08Xt.htm")
  bool pageTaken = false;  // an earlier node of the export has the number: no pages written

  const std::string& Name() const { return kind == kVolume ? volume->m_name : item.m_name; }
  uint32_t Attributes() const { return kind == kItem ? item.m_attributes : 0; }
};

}  // namespace qv

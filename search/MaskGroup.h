// Mask groups: named pattern texts offered by the search and select dialogs, kept in
// "masks.cfg" in the configuration folder.
//
//   [header]   count=%lu
//   [group0], [group1], ...   name=..., masks=...
//
// The kind is not stored: groups read from the file have kind 0 (wildcards); a kind
// chosen in the editor lasts until the program ends. Reading stops at the first group
// section that is missing, so a damaged count cannot make up groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct MaskGroup {
  std::string name;
  std::string masks;  // a pattern text
  int32_t kind = 0;   // pattern kind 0..2

  bool operator==(const MaskGroup&) const = default;
};

// "<configuration folder>/masks.cfg".
std::string MaskGroupsPath();

// A missing or unreadable file gives an empty list (false when unreadable).
bool LoadMaskGroups(const std::string& path, std::vector<MaskGroup>* groups);
// Rewrites the file whole (through a temporary file); false when it cannot be written.
bool SaveMaskGroups(const std::string& path, const std::vector<MaskGroup>& groups);

// The program-wide list, loaded at start-up and replaced by the mask editor's OK.
std::vector<MaskGroup>& MaskGroups();

// The text of a group's menu item: "%s (%s)" of name and masks, masks longer than 120
// characters cut to 120 and followed by "..." (string 435).
std::string MaskGroupMenuText(const MaskGroup& group);

}  // namespace qv

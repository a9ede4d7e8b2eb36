// The names as the viewer shows them.
//
// The viewer, its exports, its search and qvcat read "Show" below one HKCU root
// (catalogue/Profile.h) and give a stored name the same letter case ("Show"), so a name looks
// alike in the tree, the list, a search result, an exported file and a qvcat
// listing. Stored names keep their bytes; only the displayed copy changes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/CodePage.h"  // UpperCodePageString

class CFolderNode;

namespace qv {

// The viewer's "Show" (section "Settings"): one of the letter cases below.
uint32_t ShowSetting();

// Letter cases of "Show".
enum : uint32_t {
  kShowAsStored = 0,
  kShowLower = 1,
  kShowUpper = 2,
  kShowCapitalized = 3,   // first letter upper, the rest lower
  kShowFoldersUpper = 4,  // folders (attribute 0x10) upper, everything else lower
};

// The stored name in the letter case of `show`; unknown values leave it as stored.
// `folder` is true for folders (attribute 0x10), not for archives.
std::string DisplayName(std::string_view name, bool folder, uint32_t show);
// The same at `out` (room for name.size() bytes: the letter case keeps the length);
// returns the end. Inline for names as stored: lists and exports write every row's name.
char* WriteCasedName(char* out, std::string_view name, bool folder, uint32_t show);
inline char* WriteDisplayName(char* out, std::string_view name, bool folder, uint32_t show) {
  if (show != kShowAsStored) return WriteCasedName(out, name, folder, show);
  if (!name.empty()) std::memcpy(out, name.data(), name.size());
  return out + name.size();
}
// A folder tree node as the tree shows it: its display name, an archive as "» name".
std::string FolderDisplayName(const CFolderNode& folder, uint32_t show);

}  // namespace qv

// Where the viewer keeps its settings, and the names as the viewer shows them.
//
// The viewer, its exports, its search and qvcat read the same values below one
// HKCU root and give a stored name the same letter case ("Show"), so a name looks
// alike in the tree, the list, a search result, an exported file and a qvcat
// listing. Stored names keep their bytes; only the displayed copy changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CFolderNode;

namespace qv {

// The viewer's root key below HKCU; each section is a key under it.
inline constexpr char kViewerRegistryRoot[] = "Software\\Halvernix\\Quorvane 3 Viewer";

// The root followed by "\" and `section`; the root alone for an empty section.
std::string ViewerSectionKey(std::string_view section);

// A number of a section under the viewer's root: a REG_DWORD, or a REG_SZ that
// starts with a decimal number; `fallback` for anything else.
uint32_t ReadViewerDword(std::string_view section, std::string_view name, uint32_t fallback);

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

// `s` with every lower-case letter of the code page in force made upper case.
std::string UpperCodePageString(std::string_view s);

// The stored name in the letter case of `show`; unknown values leave it as stored.
// `folder` is true for folders (attribute 0x10), not for archives.
std::string DisplayName(std::string_view name, bool folder, uint32_t show);
// A folder tree node as the tree shows it: its display name, an archive as "» name".
std::string FolderDisplayName(const CFolderNode& folder, uint32_t show);

}  // namespace qv

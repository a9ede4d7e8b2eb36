// Registry places of the search dialogs: a section under the viewer's HKCU root
// (catalogue/DisplayName.h).
#pragma once

namespace qv {

inline constexpr char kSearchSection[] = "Search";
inline constexpr char kWildcardsWarningValue[] = "Wildcards Warning";

}  // namespace qv

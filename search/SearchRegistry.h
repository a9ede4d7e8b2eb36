// Registry places of the search dialogs (under the viewer's HKCU root).
#pragma once

namespace qv {

inline constexpr char kViewerRegistryRoot[] = "Software\\Halvernix\\Quorvane 3 Viewer";
inline constexpr char kSearchSection[] = "Software\\Halvernix\\Quorvane 3 Viewer\\Search";
inline constexpr char kWildcardsWarningValue[] = "Wildcards Warning";

}  // namespace qv

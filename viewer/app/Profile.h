// The application profile: the viewer's values below its registry root
// (kViewerRegistryRoot, shared with the exports, the search and qvcat), one key per
// section. Integers are REG_DWORD, texts REG_SZ holding ANSI bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/DisplayName.h"

namespace qv {

inline constexpr const char* kAppTitle = "Quorvane 3 Viewer";
// The root followed by "\" and the section.
inline std::string SectionKey(std::string_view section) { return ViewerSectionKey(section); }

inline uint32_t GetProfileInt(std::string_view section, std::string_view name, uint32_t def) {
  return ReadViewerDword(section, name, def);
}
std::string GetProfileString(std::string_view section, std::string_view name,
                             std::string_view def = {});
bool WriteProfileInt(std::string_view section, std::string_view name, uint32_t value);
bool WriteProfileString(std::string_view section, std::string_view name, std::string_view value);
bool DeleteProfileSection(std::string_view section);
bool DeleteProfileValue(std::string_view section, std::string_view name);

}  // namespace qv

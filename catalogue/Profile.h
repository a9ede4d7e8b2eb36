// The application profile: the viewer's values below its registry root
// (kViewerRegistryRoot, shared with the exports, the search and qvcat), one key per
// section. Integers are REG_DWORD, texts REG_SZ holding ANSI bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace qv {

inline constexpr const char* kAppTitle = "Quorvane 3 Viewer";
// The viewer's root key below HKCU; each section is a key under it.
inline constexpr char kViewerRegistryRoot[] = "Software\\Halvernix\\Quorvane 3 Viewer";

// The root followed by "\" and `section`; the root alone for an empty section.
std::string ViewerSectionKey(std::string_view section);
inline std::string SectionKey(std::string_view section) { return ViewerSectionKey(section); }

// A number of a section under the viewer's root: a REG_DWORD, or a REG_SZ that
// starts with a decimal number; `fallback` for anything else.
uint32_t ReadViewerDword(std::string_view section, std::string_view name, uint32_t fallback);
inline uint32_t GetProfileInt(std::string_view section, std::string_view name, uint32_t def) {
  return ReadViewerDword(section, name, def);
}
std::string GetProfileString(std::string_view section, std::string_view name,
                             std::string_view def = {});
bool WriteProfileInt(std::string_view section, std::string_view name, uint32_t value);
bool WriteProfileString(std::string_view section, std::string_view name, std::string_view value);
// Several values of one section in one write (StringValue, DwordValue).
bool WriteProfileValues(std::string_view section, const std::vector<RegValue>& values);
bool DeleteProfileSection(std::string_view section);
bool DeleteProfileValue(std::string_view section, std::string_view name);

}  // namespace qv

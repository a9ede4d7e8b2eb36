/*
 * Stores the viewer's settings as registry values under the current user, one key below the
 * viewer's root for each section. Every function builds the section key with SectionKey and
 * forwards to the Registry singleton. Reads return the caller's default when the value is missing
 * or cannot be read as the wanted type.
 */
#include "catalogue/Profile.h"

#include <cstdlib>

#include "platform/LeBytes.h"
#include "platform/Registry.h"

namespace qv {

std::string ViewerSectionKey(std::string_view section) {
  std::string key = kViewerRegistryRoot;
  if (!section.empty()) {
    key += '\\';
    key += section;
  }
  return key;
}

uint32_t ReadViewerDword(std::string_view section, std::string_view name, uint32_t fallback) {
  const auto value =
      Registry::Instance().GetValue(Hive::CurrentUser, ViewerSectionKey(section), name);
  if (!value) return fallback;
  // A DWORD whose data is not exactly 4 bytes is not read and gives the fallback.
  if (value->type == kRegDword && value->data.size() == 4) {
    return LoadLe32(value->data.data());
  }
  if (value->type == kRegSz) {  // a number written as text still counts
    const std::string text(value->data.begin(), value->data.end());
    char* end = nullptr;
    // strtol reads a leading decimal number, so "42 px" gives 42. Text with no digits leaves end
    // at the start and returns the fallback.
    const long n = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str()) return uint32_t(n);
  }
  return fallback;
}


std::string GetProfileString(std::string_view section, std::string_view name,
                             std::string_view def) {
  auto text = Registry::Instance().GetString(Hive::CurrentUser, SectionKey(section), name);
  return text ? *text : std::string(def);
}

bool WriteProfileInt(std::string_view section, std::string_view name, uint32_t value) {
  return Registry::Instance().SetDword(Hive::CurrentUser, SectionKey(section), name, value);
}

bool WriteProfileString(std::string_view section, std::string_view name, std::string_view value) {
  return Registry::Instance().SetString(Hive::CurrentUser, SectionKey(section), name, value);
}

bool WriteProfileValues(std::string_view section, const std::vector<RegValue>& values) {
  return Registry::Instance().SetValues(Hive::CurrentUser, SectionKey(section), values);
}

bool DeleteProfileSection(std::string_view section) {
  auto& reg = Registry::Instance();
  const std::string key = SectionKey(section);
  // A missing section counts as deleted, so deleting twice succeeds.
  if (!reg.KeyExists(Hive::CurrentUser, key)) return true;
  return reg.DeleteKeyTree(Hive::CurrentUser, key);
}

bool DeleteProfileValue(std::string_view section, std::string_view name) {
  return Registry::Instance().DeleteValue(Hive::CurrentUser, SectionKey(section), name);
}

}  // namespace qv

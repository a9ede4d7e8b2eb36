/*
 * Reads, writes and deletes the viewer's profile values through the Registry singleton, always in
 * the current user's hive under the key SectionKey builds for a section. Each call goes straight
 * to the registry with no caching, and the write and delete functions return the registry's
 * success flag.
 */
#include "viewer/app/Profile.h"

#include "platform/Registry.h"

namespace qv {

std::string GetProfileString(std::string_view section, std::string_view name,
                             std::string_view def) {
  auto text = Registry::Instance().GetString(Hive::CurrentUser, SectionKey(section), name);
  // An absent value returns a copy of `def`, by default an empty string, which the history readers
  // take as the end of a list.
  return text ? *text : std::string(def);
}

bool WriteProfileInt(std::string_view section, std::string_view name, uint32_t value) {
  return Registry::Instance().SetDword(Hive::CurrentUser, SectionKey(section), name, value);
}

bool WriteProfileString(std::string_view section, std::string_view name, std::string_view value) {
  return Registry::Instance().SetString(Hive::CurrentUser, SectionKey(section), name, value);
}

bool DeleteProfileSection(std::string_view section) {
  auto& reg = Registry::Instance();
  const std::string key = SectionKey(section);
  // A section that does not exist counts as already deleted.
  if (!reg.KeyExists(Hive::CurrentUser, key)) return true;
  return reg.DeleteKeyTree(Hive::CurrentUser, key);
}

bool DeleteProfileValue(std::string_view section, std::string_view name) {
  return Registry::Instance().DeleteValue(Hive::CurrentUser, SectionKey(section), name);
}

}  // namespace qv

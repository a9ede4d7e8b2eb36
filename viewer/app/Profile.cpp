#include "viewer/app/Profile.h"

#include <cstdlib>

#include "platform/Registry.h"

namespace qv {

std::string AppRegistryRoot() {
  return std::string("Software\\") + kCompanyKey + "\\" + kAppTitle;
}

std::string SectionKey(std::string_view section) {
  std::string key = AppRegistryRoot();
  if (!section.empty()) {
    key += '\\';
    key += section;
  }
  return key;
}

uint32_t GetProfileInt(std::string_view section, std::string_view name, uint32_t def) {
  const auto& reg = Registry::Instance();
  auto value = reg.GetValue(Hive::CurrentUser, SectionKey(section), name);
  if (!value) return def;
  if (value->type == kRegDword && value->data.size() == 4) {
    return uint32_t(value->data[0]) | uint32_t(value->data[1]) << 8 |
           uint32_t(value->data[2]) << 16 | uint32_t(value->data[3]) << 24;
  }
  if (value->type == kRegSz) {  // a number written as text still counts
    std::string text(value->data.begin(), value->data.end());
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str()) return uint32_t(n);
  }
  return def;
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

bool DeleteProfileSection(std::string_view section) {
  auto& reg = Registry::Instance();
  const std::string key = SectionKey(section);
  if (!reg.KeyExists(Hive::CurrentUser, key)) return true;
  return reg.DeleteKeyTree(Hive::CurrentUser, key);
}

bool DeleteProfileValue(std::string_view section, std::string_view name) {
  return Registry::Instance().DeleteValue(Hive::CurrentUser, SectionKey(section), name);
}

}  // namespace qv

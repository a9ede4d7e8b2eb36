/*
 * Builds each filter's registry key and moves its 32-bit and text settings between module
 * variables and values under HKEY_CURRENT_USER. AppendSettingsKey must run before any load or
 * save, because those take the descriptor's text with the GUID appended as their key. Loading the
 * 32-bit settings first sets every variable to its default, so a value that is absent or
 * unreadable leaves the default in place.
 */
#include "filters/common/FilterSettings.h"

#include <cstdio>
#include <cstring>

#include "platform/Registry.h"

namespace qv::filter {

std::string GuidString(const FilterGuid& g) {
  char text[40];
  // The 38 characters plus the NUL fit in the 40-byte buffer.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                unsigned(g.data1), unsigned(g.data2), unsigned(g.data3), g.data4[0], g.data4[1],
                g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

void AppendSettingsKey(FilterPlugInfo* info) {
  char* key = info->settingsKey;
  // Ensures strlen stops inside the buffer even when the host text filled it.
  key[kSettingsKeySize - 1] = '\0';
  // Appended rather than "\\" + text: GCC 12 warns falsely (-Wrestrict) on that form.
  std::string suffix = "\\";
  suffix += GuidString(info->guid);
  size_t length = std::strlen(key);
  // room is the most host bytes that still leave space for the 39-byte suffix and the NUL; longer
  // host text is cut at that point.
  size_t room = kSettingsKeySize - 1 - suffix.size();
  if (length > room) length = room;
  std::memcpy(key + length, suffix.c_str(), suffix.size() + 1);
}

void LoadFilterSettings(const char* key, std::span<const FilterSetting> settings) {
  for (const FilterSetting& s : settings) *s.value = s.defaultValue;
  Registry& registry = Registry::Instance();
  if (!registry.KeyExists(Hive::CurrentUser, key)) {
    registry.CreateKey(Hive::CurrentUser, key);
    for (const FilterSetting& s : settings) {
      // Stops at the first failed write; the variables already hold their defaults either way.
      if (!registry.SetDword(Hive::CurrentUser, key, s.name, s.defaultValue)) break;
    }
    return;
  }
  for (const FilterSetting& s : settings) {
    if (auto v = registry.GetDword(Hive::CurrentUser, key, s.name)) *s.value = *v;
  }
}

bool SaveFilterSettings(const char* key, std::span<const FilterSetting> settings) {
  Registry& registry = Registry::Instance();
  if (!registry.CreateKey(Hive::CurrentUser, key)) return false;
  for (const FilterSetting& s : settings) {
    if (!registry.SetDword(Hive::CurrentUser, key, s.name, *s.value)) return false;
  }
  return true;
}

void LoadFilterString(const char* key, const FilterStringSetting& setting) {
  Registry& registry = Registry::Instance();
  auto stored = registry.GetString(Hive::CurrentUser, key, setting.name);
  if (!stored) registry.SetString(Hive::CurrentUser, key, setting.name, setting.defaultValue);
  // A missing value is written back as the default; an empty stored value takes the default in
  // memory but is not rewritten.
  if (!stored || stored->empty()) {
    *setting.value = setting.defaultValue;
    return;
  }
  if (stored->size() > setting.maxLength) stored->resize(setting.maxLength);
  *setting.value = std::move(*stored);
}

bool SaveFilterString(const char* key, const FilterStringSetting& setting) {
  return Registry::Instance().SetString(Hive::CurrentUser, key, setting.name, *setting.value);
}

}  // namespace qv::filter

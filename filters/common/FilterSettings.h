// SettingsKey and the 32-bit settings every configurable filter keeps in the registry.
//
// Init appends "\" and the GUID string to the key the host wrote into the descriptor;
// from then on that whole text, below HKEY_CURRENT_USER, is the filter's settings key.
// Loading: every setting takes its default; when the key does not exist the defaults
// are written at once (the key is created), otherwise each value present (REG_DWORD)
// replaces its default. Saving writes every setting and stops at the first failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "filters/common/FilterPlugin.h"

namespace qv::filter {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal, 38 characters.
std::string GuidString(const FilterGuid& guid);

// Appends "\" and the GUID string to info->settingsKey. A host text too long to take
// both is cut so that the GUID always ends the key (the buffer stays NUL-terminated).
void AppendSettingsKey(FilterPlugInfo* info);

struct FilterSetting {
  const char* name;  // registry value name, e.g. "maxsize"
  uint32_t* value;   // the filter's module-wide variable
  uint32_t defaultValue;
};

// Loads the settings as described above. With no settings the key is only created.
void LoadFilterSettings(const char* key, std::span<const FilterSetting> settings);
// Writes every setting; false at the first write that fails.
bool SaveFilterSettings(const char* key, std::span<const FilterSetting> settings);

// A text setting (REG_SZ, ANSI bytes) beside the 32-bit ones, at most maxLength bytes.
struct FilterStringSetting {
  const char* name;
  std::string* value;
  const char* defaultValue;
  size_t maxLength;
};

// Loads a text setting: a missing value takes (and stores) the default; a stored value is
// cut to maxLength; an empty stored value also means the default.
void LoadFilterString(const char* key, const FilterStringSetting& setting);
// Writes the text setting; false when the write fails.
bool SaveFilterString(const char* key, const FilterStringSetting& setting);

}  // namespace qv::filter

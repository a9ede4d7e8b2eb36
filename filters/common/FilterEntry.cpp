/*
 * Shared filter entry points: the Init and Done variants return 1, and the Configure and About
 * variants show a box and return 0.
 */
#include "filters/common/FilterEntry.h"

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterText.h"

namespace qv::filter {

int32_t InitWithoutSettings() { return 1; }

int32_t InitWithSettings(FilterPlugInfo* info, std::span<const FilterSetting> settings) {
  // The key is extended first because the settings are loaded from the whole key.
  AppendSettingsKey(info);
  LoadFilterSettings(info->settingsKey, settings);
  return 1;
}

int32_t DoneWithoutState() { return 1; }

int32_t ConfigureNotConfigurable(QvWindow window) {
  ShowNotConfigurable(window);
  return 0;
}

int32_t AboutFilter(QvWindow window) {
  ShowAbout(window, kStrAboutText);
  return 0;
}

int32_t AboutFilterEntry4(QvWindow window) {
  ShowAbout(window, kStrAboutTextEntry4);
  return 0;
}

}  // namespace qv::filter

// The entry points that most filters share, and FilterInfo, which fills a descriptor
// with them. A filter's main file keeps only what is its own: GUID, masks, settings,
// Process and any dialog of its own.
//
//   int32_t Init();
//   int32_t Process(FilterRequest* request, FilterResult* result);
//   FilterPlugInfo g_info = FilterInfo({...}, "*.ext", Init, ConfigureNotConfigurable,
//                                      Process);
//   int32_t Init() { return InitWithSettings(&g_info, kSettings); }
//   ...
//   QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }
#pragma once

#include <cstdint>
#include <span>

#include "filters/common/FilterPlugin.h"
#include "filters/common/FilterResults.h"
#include "filters/common/FilterSettings.h"

namespace qv::filter {

// Init of a filter without settings: the key stays as the host wrote it. Returns 1.
int32_t InitWithoutSettings();
// Init of a filter with settings: appends "\" and the GUID string to the host's key
// and loads `settings` (creating the key with the defaults when it is new). Returns 1.
int32_t InitWithSettings(FilterPlugInfo* info, std::span<const FilterSetting> settings);
// Done of a filter that keeps nothing between calls. Returns 1.
int32_t DoneWithoutState();
// Configure of a filter without settings: the "cannot be configured" box. Returns 0.
int32_t ConfigureNotConfigurable(QvWindow window);
// About: the about box with text entry 21. Returns 0.
int32_t AboutFilter(QvWindow window);
// About of the filters whose about text is entry 4 (font, office, wmanote). Returns 0.
int32_t AboutFilterEntry4(QvWindow window);

// A version 0x101 descriptor with FreeResultBlocks as FreeResult, and zero reserved
// bytes and settings key.
constexpr FilterPlugInfo FilterInfo(const FilterGuid& guid, const char* masks, FilterInitFn init,
                                    FilterConfigureFn configure, FilterProcessFn process,
                                    FilterDoneFn done = DoneWithoutState,
                                    FilterAboutFn about = AboutFilter) {
  FilterPlugInfo info{};
  info.size = sizeof(FilterPlugInfo);
  info.version = kFilterVersion;
  info.guid = guid;
  info.masks = masks;
  info.Init = init;
  info.Configure = configure;
  info.About = about;
  info.Done = done;
  info.Process = process;
  info.FreeResult = FreeResultBlocks;
  return info;
}

}  // namespace qv::filter

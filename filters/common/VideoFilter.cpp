/*
 * Entry-point bodies that the video filters share, each called with the filter's own VideoFilter
 * record. Init must run first: it fills the settings and the available flag that Configure and the
 * head of Process read.
 */
#include "filters/common/VideoFilter.h"

#include "filters/common/CFrameSource.h"
#include "filters/common/FilterResults.h"
#include "filters/common/FilterSettings.h"
#include "filters/common/VideoDialog.h"

namespace qv::filter {

int32_t InitVideoFilter(FilterPlugInfo* info, VideoFilter* filter) {
  AppendSettingsKey(info);
  LoadVideoSettings(info->settingsKey, &filter->settings);
  CFrameSource::QuietLogging();
  filter->available = CFrameSource::Available(filter->demuxers);
  return 1;
}

int32_t ConfigureVideoFilter(QvWindow window, FilterPlugInfo* info, VideoFilter* filter) {
  return ConfigureVideo(window, &filter->settings, info->settingsKey,
                        {filter->showStatus, filter->available, filter->picture});
}

FilePtr OpenVideoRequest(const VideoFilter& filter, const FilterRequest* request,
                         FilterResult* result) {
  if (!ValidRecords(request, result)) return nullptr;
  result->kind = kFilterKindVideo;
  // The kind is set before the availability check, so a filter lacking its demuxers still reports
  // kind 4 while returning null.
  if (!filter.available) return nullptr;
  return OpenForReading(RequestPath(request));
}

}  // namespace qv::filter

// What the three video filters' entry points share: Init (settings key, settings, quiet
// FFmpeg, whether its parts are there), Configure (dialog 102) and the head of Process
// (record checks, kind 4, the file opened).
#pragma once

#include <cstdint>

#include "filters/common/FilterFile.h"
#include "filters/common/FilterPlugin.h"
#include "filters/common/VideoSettings.h"
#include "platform/ui/DialogBox.h"

namespace qv::filter {

struct VideoFilter {
  const char* demuxers;               // all of them must be there for the filter to work
  bool showStatus;                    // dialog 102 shows static 1003 (entry 8 or 7)
  const ui::BitmapResource* picture;  // dialog 102's banner, null for none
  VideoSettings settings;
  bool available = false;  // set by Init
};

// Init: appends the GUID to the settings key, loads the settings, sets FFmpeg's log level
// to quiet and tells whether the demuxers are there. Returns 1.
int32_t InitVideoFilter(FilterPlugInfo* info, VideoFilter* filter);
// Configure: dialog 102. Returns 0.
int32_t ConfigureVideoFilter(QvWindow window, FilterPlugInfo* info, VideoFilter* filter);
// The head of Process: null (Process returns 0) when the records are wrong, FFmpeg's
// parts are missing or the file cannot be opened; sets kind 4 once the records are right.
FilePtr OpenVideoRequest(const VideoFilter& filter, const FilterRequest* request,
                         FilterResult* result);

}  // namespace qv::filter

// The video result of avinote: the facts of the AVI headers, and the preview frames
// decoded by FFmpeg at the configured positions.
#pragma once

#include <cstdint>
#include <cstdio>

#include "filters/common/FilterPlugin.h"
#include "filters/common/PreviewStrip.h"
#include "filters/common/VideoSettings.h"

namespace qv::avi {

struct AviOutcome {
  VideoInfo info{};
  qv::filter::CPreviewStrip strip;
  int frameError = 0;  // an error code when a decoded frame could not be drawn (it stays black)
};

// Describes the AVI file open as `f`. False when it is not an AVI file with a video
// stream that FFmpeg decodes, or when a preview frame cannot be decoded in time.
bool DescribeAvi(FILE* f, const qv::filter::VideoSettings& settings, AviOutcome* outcome);

}  // namespace qv::avi

// The video result of qtnote: the facts of the movie's own atoms, the preview frames
// decoded by FFmpeg from the chosen track, and the user-data text after the strip.
#pragma once

#include <cstdio>

#include "filters/common/FilterPlugin.h"
#include "filters/common/PreviewStrip.h"
#include "filters/common/VideoSettings.h"

namespace qv::qt {

// The demuxers of the pictures that QuickTime opened as one-frame movies.
inline constexpr const char* kPictureDemuxers =
    "png_pipe,jpeg_pipe,bmp_pipe,tiff_pipe,gif,qdraw_pipe,pictor_pipe,sgi_pipe,psd_pipe";

struct QtOutcome {
  VideoInfo info{};
  // The data block: the strip followed by the user-data text, or the text alone.
  qv::filter::CPreviewStrip block;
};

// Describes the movie open as `f`. False when it is neither a movie (no "moov") nor a
// picture FFmpeg opens.
bool DescribeQt(FILE* f, const qv::filter::VideoSettings& settings, QtOutcome* outcome);

}  // namespace qv::qt

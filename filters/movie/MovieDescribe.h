// The video result of movie: what FFmpeg's demuxers and decoders tell of any of the
// containers the filter accepts, and the preview frames at the configured positions.
#pragma once

#include <cstdio>

#include "filters/common/FilterPlugin.h"
#include "filters/common/PreviewStrip.h"
#include "filters/common/VideoSettings.h"

namespace qv::movie {

// The demuxers movie opens; the file's content picks among them.
inline constexpr const char* kDemuxers = "avi,asf,mpeg,mpegts,mpegvideo,ivf,mov,matroska";

struct MovieOutcome {
  VideoInfo info{};
  qv::filter::CPreviewStrip strip;
};

// True for the names movie leaves alone: playlists (*.asx, *.wvx, *.wmx) and scripts
// (*.avs), whose entries would name further files.
bool RefusedName(const char* path);

// Describes the file open as `f`. False when none of the demuxers takes it or its video
// stream has no size or decoder. A preview frame that cannot be had drops the preview
// only.
bool DescribeMovie(FILE* f, const qv::filter::VideoSettings& settings, MovieOutcome* outcome);

}  // namespace qv::movie

// movie: describes videos of every container FFmpeg demuxes among the accepted ones.
#include <cstdint>

#include "filters/common/FilterEntry.h"
#include "filters/common/VideoFilter.h"
#include "filters/movie/MovieDescribe.h"

namespace {

using namespace qv::filter;

#include "resources/filters/movie_bitmap.inc"
const qv::ui::BitmapResource kPicture{104, kBitmap104, sizeof(kBitmap104)};

// The one VideoFilter shared by Init, Configure and Process; Process reads its settings for every
// request.
VideoFilter g_filter{qv::movie::kDemuxers, true, &kPicture, {}};

// Declared ahead so that g_info below can name these functions before they are defined.
int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info = FilterInfo(
    {0x6F717BE1, 0xA861, 0x11D5, {0xAD, 0x39, 0xFB, 0x5B, 0x24, 0x63, 0x66, 0x2D}},
    "*.avi/*.avs/*.wmv/*.wvx/*.ivf/*.mpg/*.mpeg/*.mpe/*.m1v/*.m2p/*.m2v/*.mpv2/*.mp2v/*.asf/"
    "*.asx/*.wm/*.wmx",
    Init, Configure, Process);

int32_t Init() { return InitVideoFilter(&g_info, &g_filter); }
int32_t Configure(QvWindow window) { return ConfigureVideoFilter(window, &g_info, &g_filter); }

int32_t Process(FilterRequest* request, FilterResult* result) {
  // Playlists and scripts name further files: they are not opened at all.
  if (request && qv::movie::RefusedName(RequestPath(request))) {
    // A refused name still reports the video kind when the records are valid, yet the function
    // returns 0 without opening the file.
    if (ValidRecords(request, result)) result->kind = kFilterKindVideo;
    return 0;
  }
  FilePtr file = OpenVideoRequest(g_filter, request, result);
  if (!file) return 0;
  qv::movie::MovieOutcome outcome;
  // A file that no demuxer takes returns 0 here, while a dropped preview still reaches AttachVideo
  // together with the info.
  if (!qv::movie::DescribeMovie(file.get(), g_filter.settings, &outcome)) return 0;
  return AttachVideo(result, outcome.info, &outcome.strip) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

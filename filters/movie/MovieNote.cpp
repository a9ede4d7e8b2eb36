// movie: describes videos of every container FFmpeg demuxes among the accepted ones.
#include <cstdint>

#include "filters/common/CFrameSource.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/VideoDialog.h"
#include "filters/movie/MovieDescribe.h"

namespace {

using namespace qv::filter;

VideoSettings g_settings;
bool g_available = false;

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info = FilterInfo(
    {0x6F717BE1, 0xA861, 0x11D5, {0xAD, 0x39, 0xFB, 0x5B, 0x24, 0x63, 0x66, 0x2D}},
    "*.avi/*.avs/*.wmv/*.wvx/*.ivf/*.mpg/*.mpeg/*.mpe/*.m1v/*.m2p/*.m2v/*.mpv2/*.mp2v/*.asf/"
    "*.asx/*.wm/*.wmx",
    Init, Configure, Process);

int32_t Init() {
  AppendSettingsKey(&g_info);
  LoadVideoSettings(g_info.settingsKey, &g_settings);
  CFrameSource::QuietLogging();
  g_available = CFrameSource::Available(qv::movie::kDemuxers);
  return 1;
}

int32_t Configure(QvWindow window) {
  return ConfigureVideo(window, &g_settings, g_info.settingsKey, {true, g_available});
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  result->kind = kFilterKindVideo;
  const char* path = RequestPath(request);
  if (!g_available || qv::movie::RefusedName(path)) return 0;
  FilePtr file = OpenForReading(path);
  if (!file) return 0;
  qv::movie::MovieOutcome outcome;
  if (!qv::movie::DescribeMovie(file.get(), g_settings, &outcome)) return 0;
  return AttachVideo(result, outcome.info, &outcome.strip) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

// qtnote: describes QuickTime movies (atoms read by our own walker, frames decoded by
// FFmpeg) and the pictures QuickTime opened as one-frame movies.
#include <cstdint>

#include "filters/common/CFrameSource.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/VideoDialog.h"
#include "filters/qtnote/QtDescribe.h"

namespace {

using namespace qv::filter;

VideoSettings g_settings;
bool g_available = false;

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info = FilterInfo(
    {0x52711767, 0x343B, 0x45A9, {0x99, 0xF1, 0x9B, 0x9E, 0x8A, 0x9F, 0x83, 0x41}},
    "*.mov/*.qt/*.8bps/*.grip/*.mac/*.qif/*.qti/*.qtif/*.tpic", Init, Configure, Process);

int32_t Init() {
  AppendSettingsKey(&g_info);
  LoadVideoSettings(g_info.settingsKey, &g_settings);
  CFrameSource::QuietLogging();
  g_available = CFrameSource::Available("mov");
  return 1;
}

int32_t Configure(QvWindow window) {
  return ConfigureVideo(window, &g_settings, g_info.settingsKey, {true, g_available});
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  result->kind = kFilterKindVideo;
  if (!g_available) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  qv::qt::QtOutcome outcome;
  if (!qv::qt::DescribeQt(file.get(), g_settings, &outcome)) return 0;
  return AttachVideo(result, outcome.info, &outcome.block) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

// avinote: describes AVI videos (headers read by our own RIFF reader, preview frames
// decoded by FFmpeg).
#include <cstdint>

#include "filters/avinote/AviDescribe.h"
#include "filters/common/CFrameSource.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/VideoDialog.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace qv::filter;

VideoSettings g_settings;
bool g_available = false;

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info =
    FilterInfo({0x7735C469, 0x50A5, 0x4366, {0xAE, 0x0A, 0xCE, 0x97, 0x58, 0x4B, 0xA0, 0x45}},
               "*.avi/*.avs", Init, Configure, Process);

int32_t Init() {
  AppendSettingsKey(&g_info);
  LoadVideoSettings(g_info.settingsKey, &g_settings);
  CFrameSource::QuietLogging();
  g_available = CFrameSource::Available("avi");
  return 1;
}

int32_t Configure(QvWindow window) {
  return ConfigureVideo(window, &g_settings, g_info.settingsKey);
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  result->kind = kFilterKindVideo;
  if (!g_available) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  qv::avi::AviOutcome outcome;
  if (!qv::avi::DescribeAvi(file.get(), g_settings, &outcome)) return 0;
  file.reset();
  if (outcome.frameError != 0) {
    char text[32];
    std::snprintf(text, sizeof text, "Error %d", outcome.frameError);
    qv::ui::MessageBox(nullptr, text, "Error", qv::MsgButtons::Ok, qv::MsgIcon::Error);
  }
  return AttachVideo(result, outcome.info, &outcome.strip) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

// avinote: describes AVI videos (headers read by our own RIFF reader, preview frames
// decoded by FFmpeg).
#include <cstdint>
#include <cstdio>

#include "filters/avinote/AviDescribe.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/VideoFilter.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace qv::filter;

VideoFilter g_filter{"avi", false, nullptr, {}};

// Declared ahead because g_info is built from them, while Init and Configure in turn take g_info's
// address.
int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info =
    FilterInfo({0x7735C469, 0x50A5, 0x4366, {0xAE, 0x0A, 0xCE, 0x97, 0x58, 0x4B, 0xA0, 0x45}},
               "*.avi/*.avs", Init, Configure, Process);

int32_t Init() { return InitVideoFilter(&g_info, &g_filter); }
int32_t Configure(QvWindow window) { return ConfigureVideoFilter(window, &g_info, &g_filter); }

int32_t Process(FilterRequest* request, FilterResult* result) {
  FilePtr file = OpenVideoRequest(g_filter, request, result);
  if (!file) return 0;
  qv::avi::AviOutcome outcome;
  if (!qv::avi::DescribeAvi(file.get(), g_filter.settings, &outcome)) return 0;
  // The file is closed before the error box can wait on the user.
  file.reset();
  // A frame error is only reported, not fatal: the info and strip are still attached, and 1 comes
  // back only when AttachVideo succeeds.
  if (outcome.frameError != 0) {
    char text[32];
    std::snprintf(text, sizeof text, "Error %d", outcome.frameError);
    qv::ui::MessageBox(nullptr, text, "Error", qv::MsgButtons::Ok, qv::MsgIcon::Error);
  }
  return AttachVideo(result, outcome.info, &outcome.strip) ? 1 : 0;
}

}  // namespace

// The library's one export; the host reaches the descriptor, and through it every entry point,
// only this way.
QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

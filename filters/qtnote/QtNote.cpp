// qtnote: describes QuickTime movies (atoms read by our own walker, frames decoded by
// FFmpeg) and the pictures QuickTime opened as one-frame movies.
#include <cstdint>

#include "filters/common/FilterEntry.h"
#include "filters/common/VideoFilter.h"
#include "filters/qtnote/QtDescribe.h"

namespace {

using namespace qv::filter;

#include "resources/filters/qtnote_bitmap.inc"
// The picture resource 103 over the bytes of the included array, which g_filter refers to.
const qv::ui::BitmapResource kPicture{103, kBitmap103, sizeof(kBitmap103)};

// Shared by Init, Configure and Process; Process passes its settings to DescribeQt.
VideoFilter g_filter{"mov", true, &kPicture, {}};

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

// The file patterns are given in one string, separated by '/'.
FilterPlugInfo g_info = FilterInfo(
    {0x52711767, 0x343B, 0x45A9, {0x99, 0xF1, 0x9B, 0x9E, 0x8A, 0x9F, 0x83, 0x41}},
    "*.mov/*.qt/*.8bps/*.grip/*.mac/*.qif/*.qti/*.qtif/*.tpic", Init, Configure, Process);

int32_t Init() { return InitVideoFilter(&g_info, &g_filter); }
int32_t Configure(QvWindow window) { return ConfigureVideoFilter(window, &g_info, &g_filter); }

// Returns 0 when the request cannot be opened or the file is neither a movie nor a picture FFmpeg
// opens; otherwise it returns whether the info and block were attached.
int32_t Process(FilterRequest* request, FilterResult* result) {
  FilePtr file = OpenVideoRequest(g_filter, request, result);
  if (!file) return 0;
  qv::qt::QtOutcome outcome;
  if (!qv::qt::DescribeQt(file.get(), g_filter.settings, &outcome)) return 0;
  return AttachVideo(result, outcome.info, &outcome.block) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

/*
 * Maps VideoSettings to named registry values through one table used for both loading and saving.
 * It checks loaded and entered values against the same limits. Loading replaces each bad value
 * with its default, while AcceptVideoSettings refuses the whole entry.
 */
#include "filters/common/VideoSettings.h"

#include "platform/Registry.h"

namespace qv::filter {
namespace {

bool InRange(uint32_t v, uint32_t low, uint32_t high) { return v >= low && v <= high; }

}  // namespace

std::array<FilterSetting, 8> VideoSettingTable(VideoSettings* s) {
  // Defaults come from a default-constructed VideoSettings, so the table and the struct's
  // initializers cannot disagree.
  const VideoSettings d;
  return {{{"frames", &s->frames, d.frames},
           {"position", &s->position, d.position},
           {"next_position", &s->nextPosition, d.nextPosition},
           {"width", &s->width, d.width},
           {"height", &s->height, d.height},
           {"minwidth", &s->minWidth, d.minWidth},
           {"minheight", &s->minHeight, d.minHeight},
           {"onlyinfo", &s->onlyInfo, d.onlyInfo}}};
}

void LoadVideoSettings(const char* key, VideoSettings* s) {
  auto table = VideoSettingTable(s);
  LoadFilterSettings(key, table);
  const VideoSettings d;
  // Without a stored "frames" value, both positions return to their defaults, whatever the table
  // loading found.
  if (!Registry::Instance().GetDword(Hive::CurrentUser, key, "frames")) {
    s->position = d.position;
    s->nextPosition = d.nextPosition;
  }
  if (!InRange(s->width, 1, kVideoMaxSize)) s->width = d.width;
  if (!InRange(s->height, 1, kVideoMaxSize)) s->height = d.height;
  if (!InRange(s->minWidth, 1, kVideoMaxSize)) s->minWidth = d.minWidth;
  if (!InRange(s->minHeight, 1, kVideoMaxSize)) s->minHeight = d.minHeight;
  if (s->position > kVideoMaxPercent) s->position = d.position;
  if (s->nextPosition > kVideoMaxPercent) s->nextPosition = d.nextPosition;
  if (!InRange(s->frames, 1, kVideoMaxFrames)) s->frames = d.frames;
  // Checked after frames is repaired, in 64 bits: width 500 with 5 frames gives 2500 > 2048, so
  // width and frames go back to 100 and 5.
  if (uint64_t(s->width) * s->frames > kVideoMaxSize) {
    s->width = d.width;
    s->frames = d.frames;
  }
}

bool SaveVideoSettings(const char* key, VideoSettings* s) {
  auto table = VideoSettingTable(s);
  return SaveFilterSettings(key, table);
}

std::optional<uint32_t> AcceptVideoSettings(const VideoSettings& e) {
  if (!InRange(e.width, 1, kVideoMaxSize) || !InRange(e.height, 1, kVideoMaxSize) ||
      !InRange(e.minWidth, 1, kVideoMaxSize) || !InRange(e.minHeight, 1, kVideoMaxSize) ||
      e.position > kVideoMaxPercent || e.nextPosition > kVideoMaxPercent ||
      !InRange(e.frames, 1, kVideoMaxFrames) || uint64_t(e.width) * e.frames > kVideoMaxSize) {
    return std::nullopt;
  }
  uint32_t count = 1;
  while (count < e.frames && e.position + count * e.nextPosition <= kVideoMaxPercent) ++count;
  return count;
}

}  // namespace qv::filter

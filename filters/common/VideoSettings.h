// The settings the three video filters share, their loading rules and the rules that
// the OK button of their configuration dialog applies.
//
// REG_DWORD values under the filter's settings key, with their defaults: "width" 100 and
// "height" 75 (largest preview frame), "frames" 5, "position" 6 (percent of the video
// where the first frame is taken), "next_position" 22 (percent between frames),
// "minwidth" 32 and "minheight" 32 (a video smaller than both gets no preview), "onlyinfo"
// 0 (1: never a preview). "position" and "next_position" are read only when "frames"
// exists. A stored value that the dialog would refuse takes its default when loaded, so
// that no size divides by zero and no strip grows past 2048 pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "filters/common/FilterSettings.h"

namespace qv::filter {

constexpr uint32_t kVideoMaxSize = 2048;  // preview width and height, minimum sizes
constexpr uint32_t kVideoMaxFrames = 100;
constexpr uint32_t kVideoMaxPercent = 100;  // positions

struct VideoSettings {
  uint32_t width = 100;
  uint32_t height = 75;
  uint32_t frames = 5;
  uint32_t position = 6;
  uint32_t nextPosition = 22;
  uint32_t minWidth = 32;
  uint32_t minHeight = 32;
  uint32_t onlyInfo = 0;
};

// The registry table over `s` (names, variables, defaults), "frames" first.
std::array<FilterSetting, 8> VideoSettingTable(VideoSettings* s);

// Loads `s` from `key` by the rules above (creating the key with the defaults when new).
void LoadVideoSettings(const char* key, VideoSettings* s);
bool SaveVideoSettings(const char* key, VideoSettings* s);

// The OK rules of the dialog: 1 <= width, height, minimum width and height <= 2048,
// positions <= 100, 1 <= frames <= 100 and width * frames <= 2048. nullopt when refused;
// otherwise the number of frames to store: those of position, position + next, ... that
// stay <= 100 (at least 1, at most the number entered).
std::optional<uint32_t> AcceptVideoSettings(const VideoSettings& entered);

}  // namespace qv::filter

// Configuration dialog 102 of the video filters: the preview size, the number of frames,
// their positions, the smallest video that gets a preview and "only information".
//
// Controls: edits 1000 (width), 1001 (height), 1007 (frames), 1002 (position), 1008
// (next position), 1004 and 1005 (minimum width and height), digits only; check box 1006
// ("onlyinfo"); static 1003 with entry 8 or 7 (the decoding libraries are present or
// not) in the filters that show it; picture 1009 at the top with the filter's bitmap
// (103, 104) in the filters that have one. OK applies AcceptVideoSettings: a refused entry shows
// entry 6 in an error box captioned with entry 1 and the dialog stays open; accepted
// values are stored with the reduced frame count.
#pragma once

#include <cstdint>

#include "filters/common/FilterPlugin.h"
#include "filters/common/VideoSettings.h"
#include "platform/ui/DialogBox.h"

namespace qv::filter {

enum : uint32_t {
  kStrVideoBadInput = 6,
  kStrVideoLibraryMissing = 7,
  kStrVideoLibraryPresent = 8,
};

enum : int {
  kIdVideoWidth = 1000,
  kIdVideoHeight = 1001,
  kIdVideoPosition = 1002,
  kIdVideoStatus = 1003,
  kIdVideoMinWidth = 1004,
  kIdVideoMinHeight = 1005,
  kIdVideoOnlyInfo = 1006,
  kIdVideoFrames = 1007,
  kIdVideoNextPosition = 1008,
  kIdVideoPicture = 1009,
};

struct VideoDialogStatus {
  bool shown = false;                           // static 1003 is part of the dialog
  bool present = false;                         // entry 8 when true, else 7
  const ui::BitmapResource* picture = nullptr;  // shown at the top when set
};

// Shows the dialog; returns 0, as Configure does.
int32_t ConfigureVideo(QvWindow window, VideoSettings* settings, const char* key,
                       VideoDialogStatus status = {});

}  // namespace qv::filter

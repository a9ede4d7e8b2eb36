// What a filter plug-in returned, as the description block a catalogue stores: a text
// in one stored chunk, or a picture or video information record kept as the plug-in
// wrote it, with its pixels stored as a JPEG stream and its text after them.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// The block for a result of `kind` with the information record `info` and the data
// block `data` (both as the plug-in left them); "" with `error` when the result does
// not hold together (sizes that disagree, an unknown kind, a picture too large).
std::string DescriptionBlockOf(uint32_t kind, const std::string& info, const std::string& data,
                               std::string* error);

// The largest preview side a block is made for (plug-ins draw far smaller ones).
constexpr uint32_t kMaxPreviewSide = 8192;

}  // namespace qv

// Names of the audio codings of WAVE files by format tag, as the system's codec list
// shows them.
#pragma once

#include <cstdint>

namespace qv::filter {

// The coding's name, or nullptr when the tag is not known.
const char* WaveFormatName(uint16_t tag);

}  // namespace qv::filter

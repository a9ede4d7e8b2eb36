// The JPEG stream a catalogue stores for a thumbnail or a preview strip.
#pragma once

#include <cstdint>
#include <vector>

namespace qv {

// Encodes `width` x `height` pixels of 3 bytes in the order blue, green, red, rows of
// exactly 3 * width bytes, the top row first unless `bottomUp`. False when the sizes
// are zero or the encoder fails.
bool EncodeJpegBgr(const uint8_t* pixels, uint32_t width, uint32_t height, bool bottomUp,
                   std::vector<uint8_t>* jpeg, int quality = 90);

}  // namespace qv

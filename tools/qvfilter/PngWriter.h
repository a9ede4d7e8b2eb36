// PNG files of 8-bit RGB pictures, written with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Writes `rgb` (width * height * 3 bytes, top row first) to `path`. False on a write
// error or a size the format cannot take.
bool WritePngRgb(const std::string& path, uint32_t width, uint32_t height,
                 const std::vector<uint8_t>& rgb);

}  // namespace qv

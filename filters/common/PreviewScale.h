// Preview scaling for filters that return pictures.
//
// A preview never exceeds the maximum width and height and is never larger than its
// source: a source within the maximum in both dimensions keeps its size; otherwise
// scale = max(srcW / maxW, srcH / maxH) and the preview is (srcW / scale, srcH / scale),
// truncated (at least one pixel each way).
//
// Reduction by area averaging: along each axis every source pixel is divided among the
// destination pixels its span overlaps, weighted by the overlapped fraction of the
// source pixel times (destination size / source size); portions of weight 0.0001 or
// less are ignored; each destination channel is the weighted sum, truncated.
// Pixels are 24-bit (3 bytes, any channel order); rows have their own strides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::filter {

struct PreviewSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// {0, 0} when any argument is 0.
PreviewSize ScalePreview(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t maxWidth,
                         uint32_t maxHeight);

// Reduces the source picture into the destination (any sizes >= 1; the usual use is
// a destination no larger than the source). Strides are in bytes, >= 3 * width.
// False for a zero size, a stride too small, or when the work buffer cannot be had.
bool ReduceAreaAverage(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                       size_t sourceStride, uint8_t* destination, uint32_t destWidth,
                       uint32_t destHeight, size_t destStride);

// Rows of 32-bit native-endian xRGB pixels, top row first (a Cairo RGB24 image), as
// BGR rows of exactly 3 × width bytes, bottom row first.
void Xrgb32ToBgrBottomUp(const uint8_t* rows, size_t stride, uint32_t width, uint32_t height,
                         std::vector<uint8_t>* bgr);

}  // namespace qv::filter

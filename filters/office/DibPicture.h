// A device-independent bitmap (the thumbnail format 8 of a summary property set).
//
// BITMAPINFOHEADER (little-endian): size u32 @0 (40, or a later 108/124), width i32 @4,
// height i32 @8 (negative: top row first), planes u16 @12, bits u16 @14 (1, 4, 8, 16,
// 24, 32), compression u32 @16 (0 RGB, 3 bit fields; others are not decoded), colours
// used u32 @32. Then, for bit fields with a 40-byte header, three u32 masks (red, green,
// blue); for 8 bits or fewer a palette of 4-byte BGRX entries (colours used, else 2^bits);
// then the rows, each padded to 4 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv::office {

struct DibImage {
  uint32_t width = 0, height = 0, bits = 0;
  bool topDown = false;         // stored top row first (a negative height)
  std::vector<uint8_t> pixels;  // BGR, bottom row first, rows of 3 × width bytes
};

// The largest side and the most pixels decoded (a 1-bit bitmap grows 24 times).
constexpr uint32_t kMaxDibSide = 16384;
constexpr uint64_t kMaxDibPixels = uint64_t(4096) * 4096;

// False for a damaged, compressed or oversized bitmap, or one running past `dib`.
bool DecodeDib(std::span<const uint8_t> dib, DibImage* image);

}  // namespace qv::office

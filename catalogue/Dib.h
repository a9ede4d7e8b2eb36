// CDib: a device-independent bitmap in memory, as the thumbnail views draw it.
// Rows are (bits * width + 31) / 32 * 4 bytes; 24-bit pixels are blue, green, red.
// `topDown` says whether row 0 is the top row (else the bottom row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Largest pixel buffer a bitmap may take, and its largest side.
constexpr uint64_t kMaxDibBytes = 64u << 20;
constexpr uint32_t kMaxDibSide = 32768;

struct CDib {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 0;
  bool topDown = false;
  uint32_t stride = 0;
  std::vector<uint8_t> pixels;
  // Palette entries 0x00RRGGBB (1, 4 and 8 bits).
  std::vector<uint32_t> palette;
  // Red, green and blue masks (15, 16 and 32 bits).
  uint32_t masks[3] = {0, 0, 0};

  uint8_t* Row(uint32_t index) { return pixels.data() + size_t(index) * stride; }
  const uint8_t* Row(uint32_t index) const { return pixels.data() + size_t(index) * stride; }
};

// Bytes of one row.
uint64_t DibStride(uint32_t width, uint32_t bits);

// Creates a zeroed bitmap: 1 bit black/white palette; 4 bits the 16 standard colours;
// 8 bits a 256-colour palette (entry i: red (i % 8) * 32, green (i / 8 % 8) * 32,
// blue (i / 64) * 64); 15, 16 and 32 bits with bit-field masks; 24 bits plain. Sizes
// beyond the caps, zero sizes or other bit counts fail, with the message "Error %d"
// titled "Error" when `report` is set.
bool CreateDib(uint32_t width, uint32_t height, uint32_t bits, bool topDown, CDib* out,
               bool report = true);

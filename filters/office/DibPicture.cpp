/*
 * Converts an uncompressed or bit-field DIB into 24-bit BGR rows, with the bottom row first.
 * DecodeDib checks the header and the size limits first. It then locates the masks, the palette
 * and the pixel rows in that order, and checks that every row fits inside the span before it
 * writes anything into image. Each pixel goes through the palette, is copied directly, or is split
 * by the channel masks through Channel.
 */
#include "filters/office/DibPicture.h"

#include "filters/common/FilterFile.h"

namespace qv::office {
namespace {

using filter::LoadLe16;
using filter::LoadLe32;

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3;

// One channel from a masked value, scaled to 8 bits.
uint8_t Channel(uint32_t value, uint32_t mask) {
  // A zero mask yields 0 here; without this check the shift loop below would never end.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  uint32_t max = mask >> shift;
  // The masked field is scaled to 0..255. For example, with mask 0x7C00 the shift is 10 and max is
  // 31, so a field of 16 becomes 16*255/31 = 131.
  return uint8_t(uint64_t((value & mask) >> shift) * 255 / max);
}

}  // namespace

bool DecodeDib(std::span<const uint8_t> dib, DibImage* image) {
  if (dib.size() < 40) return false;
  const uint32_t headerSize = LoadLe32(dib.data());
  const int32_t width = int32_t(LoadLe32(dib.data() + 4));
  const int32_t rawHeight = int32_t(LoadLe32(dib.data() + 8));
  const uint32_t bits = LoadLe16(dib.data() + 14);
  const uint32_t compression = LoadLe32(dib.data() + 16);
  const uint32_t used = LoadLe32(dib.data() + 32);
  if (headerSize < 40 || headerSize > dib.size() || width <= 0 || rawHeight == 0 ||
      rawHeight == INT32_MIN) {
    return false;
  }
  const uint32_t height = uint32_t(rawHeight < 0 ? -rawHeight : rawHeight);
  // These limits cap the output at 4096*4096*3 = 50,331,648 bytes.
  if (uint32_t(width) > kMaxDibSide || height > kMaxDibSide ||
      uint64_t(width) * height > kMaxDibPixels) {
    return false;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (compression != kBiRgb && !(compression == kBiBitfields && (bits == 16 || bits == 32))) {
    return false;
  }

  size_t pos = headerSize;
  // These are the default masks without bit fields: 5-5-5 for 16 bits and 8-8-8 for 32 bits, with
  // red highest.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (compression == kBiBitfields) {
    // A 40-byte header is followed by the masks; later headers hold them at 40.
    size_t at = headerSize == 40 ? pos : 40;
    if (at + 12 > dib.size()) return false;
    for (int i = 0; i < 3; ++i) masks[i] = LoadLe32(dib.data() + at + 4 * i);
    if (headerSize == 40) pos += 12;
  }
  std::span<const uint8_t> palette;
  if (bits <= 8) {
    uint32_t entries = 1u << bits;
    // Colours used can only shorten the palette below 2^bits, never lengthen it.
    if (used != 0 && used < entries) entries = used;
    if (pos + size_t(entries) * 4 > dib.size()) return false;
    palette = dib.subspan(pos, size_t(entries) * 4);
    pos += palette.size();
  }
  // Each row is rounded up to whole 32-bit words. For example, width 10 at 4 bits is 40 bits,
  // which becomes 2 words, a stride of 8 bytes.
  const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
  // The test is written as a subtraction from the remaining bytes so that it cannot wrap around.
  if (pos > dib.size() || stride * height > dib.size() - pos) return false;

  image->width = uint32_t(width);
  image->height = height;
  image->bits = bits;
  image->topDown = rawHeight < 0;
  image->pixels.assign(size_t(width) * height * 3, 0);
  for (uint32_t y = 0; y < height; ++y) {
    // Output rows go bottom first; a negative height stores the top row first.
    uint32_t sourceRow = rawHeight < 0 ? height - 1 - y : y;
    const uint8_t* row = dib.data() + pos + stride * sourceRow;
    uint8_t* out = image->pixels.data() + size_t(y) * width * 3;
    for (uint32_t x = 0; x < uint32_t(width); ++x, out += 3) {
      if (bits <= 8) {
        uint32_t perByte = 8 / bits;
        // The leftmost pixel sits in the high bits. For example, at 4 bits with x=3, perByte is 2
        // and shift is 0, so the pixel is the low nibble of byte 1.
        uint32_t shift = 8 - bits * (x % perByte + 1);
        uint32_t index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
        // The output was zeroed by assign, so such a pixel stays black.
        if (size_t(index) * 4 + 3 > palette.size()) continue;  // outside a short palette
        out[0] = palette[index * 4];
        out[1] = palette[index * 4 + 1];
        out[2] = palette[index * 4 + 2];
      } else if (bits == 24) {
        // 24-bit rows are already stored blue, green, red.
        out[0] = row[3 * x];
        out[1] = row[3 * x + 1];
        out[2] = row[3 * x + 2];
      } else {
        uint32_t value = bits == 16 ? LoadLe16(row + 2 * x) : LoadLe32(row + 4 * x);
        // The output order is BGR, so the blue mask fills out[0] and the red mask fills out[2].
        out[0] = Channel(value, masks[2]);
        out[1] = Channel(value, masks[1]);
        out[2] = Channel(value, masks[0]);
      }
    }
  }
  return true;
}

}  // namespace qv::office

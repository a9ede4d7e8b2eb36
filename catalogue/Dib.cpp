/*
 * Allocates device-independent bitmaps and gives them the default palette or colour masks for
 * their bit depth. CreateDib checks the depth and sides, sizes the rows with DibStride and
 * allocates zeroed pixels. Only then does it fill the palette and masks and move the result into
 * `out`, which is left untouched on any failure. Failures go through Fail, which shows the error
 * number when asked and returns false.
 */
#include "catalogue/Dib.h"

#include <cerrno>
#include <new>

#include "platform/Messages.h"
#include "platform/StringTable.h"

namespace {

// The 16 standard colours of a 4-bit bitmap.
constexpr uint32_t kStandard16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

bool Fail(int code, bool report) {
  if (report) {
    qv::Message m;
    m.text = qv::Format("Error %d", code);
    m.caption = "Error";
    qv::Messages().Show(m);
  }
  return false;
}

// 8 bits get a 3-3-2 colour cube: index 255 gives red 224, green 224 and blue 192. 24 bits get
// neither a palette nor masks.
void FillPaletteAndMasks(CDib* dib) {
  switch (dib->bits) {
    case 1:
      dib->palette = {0x000000, 0xFFFFFF};
      break;
    case 4:
      dib->palette.assign(kStandard16, kStandard16 + 16);
      break;
    case 8:
      dib->palette.resize(256);
      for (uint32_t i = 0; i < 256; ++i)
        dib->palette[i] = (i % 8 * 32) << 16 | (i / 8 % 8 * 32) << 8 | (i / 64 * 64);
      break;
    case 15:
      dib->masks[0] = 0x7C00, dib->masks[1] = 0x3E0, dib->masks[2] = 0x1F;
      break;
    case 16:
      dib->masks[0] = 0xF800, dib->masks[1] = 0x7E0, dib->masks[2] = 0x1F;
      break;
    case 32:
      dib->masks[0] = 0xFF0000, dib->masks[1] = 0xFF00, dib->masks[2] = 0xFF;
      break;
    default:
      break;
  }
}

}  // namespace

uint64_t DibStride(uint32_t width, uint32_t bits) {
  // Rows are padded to 32 bits: width 3 at 24 bits is 72 bits, rounded up to 96, so 12 bytes.
  return (uint64_t(bits) * width + 31) / 32 * 4;
}

bool CreateDib(uint32_t width, uint32_t height, uint32_t bits, bool topDown, CDib* out,
               bool report) {
  switch (bits) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32: break;
    default: return Fail(EINVAL, report);
  }
  if (width == 0 || height == 0 || width > kMaxDibSide || height > kMaxDibSide)
    return Fail(EINVAL, report);
  uint64_t stride = DibStride(width, bits);
  // The product is taken in 64 bits and checked before anything is allocated.
  if (stride * height > kMaxDibBytes) return Fail(ENOMEM, report);
  CDib dib;
  dib.width = width;
  dib.height = height;
  dib.bits = bits;
  dib.topDown = topDown;
  dib.stride = uint32_t(stride);
  try {
    dib.pixels.assign(size_t(stride * height), 0);
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM, report);
  }
  FillPaletteAndMasks(&dib);
  *out = std::move(dib);
  return true;
}

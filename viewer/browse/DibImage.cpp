/*
 * Converts a 24-bit CDib into an RGB888 QImage, giving a null image for other depths, a zero size
 * or too short a pixel buffer.
 */
#include "viewer/browse/DibImage.h"

#include "catalogue/Dib.h"

namespace qv {

QImage DibToImage(const CDib& dib) {
  if (dib.bits != 24 || dib.width == 0 || dib.height == 0) return {};
  if (dib.pixels.size() < size_t(dib.stride) * dib.height || dib.stride < dib.width * 3) return {};
  QImage image(int(dib.width), int(dib.height), QImage::Format_RGB888);
  if (image.isNull()) return {};
  for (uint32_t y = 0; y < dib.height; ++y) {
    // Stored rows run bottom to top unless topDown: with height 4, image row 0 reads stored row 3.
    const uint8_t* src = dib.Row(dib.topDown ? y : dib.height - 1 - y);
    uint8_t* dst = image.scanLine(int(y));
    for (uint32_t x = 0; x < dib.width; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return image;
}

}  // namespace qv

/*
 * Writes a tightly packed 8-bit RGB buffer, with no row padding, as a PNG file through libpng's
 * simplified write API, after checking the dimensions and the buffer length.
 */
#include "tools/qvfilter/PngWriter.h"

#include <png.h>

#include <cstdint>

namespace qv {

bool WritePngRgb(const std::string& path, uint32_t width, uint32_t height,
                 const std::vector<uint8_t>& rgb) {
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  const size_t row = size_t(width) * 3;
  // The row stride must fit png_int_32. Dividing instead of multiplying avoids overflow: width 2
  // and height 3 need at least 18 bytes, and any extra bytes are ignored.
  if (row > size_t(INT32_MAX) || rgb.size() / row < height) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  // libpng removes a partly written file itself.
  const bool ok =
      png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), png_int_32(row), nullptr) != 0;
  // Releases libpng's internal state for the image whether or not the write succeeded.
  png_image_free(&image);
  return ok;
}

}  // namespace qv

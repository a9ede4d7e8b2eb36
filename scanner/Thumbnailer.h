// Picture thumbnails made with libvips, as the picture description a catalogue stores.
//
// The picture is opened with shrink-on-load (a large JPEG is decoded at 1/2, 1/4 or
// 1/8 of its size by the codec itself, WebP, HEIF and pyramid TIFF likewise), so a
// 50-megapixel photo is never decoded whole; the thumbnail fits the given box with
// its aspect kept and is never larger than the picture. Runs in the plug-in workers,
// so a picture that crashes or hangs a decoder costs only its own description.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

struct ThumbnailSize {
  uint32_t width = 128;
  uint32_t height = 128;
};

// Pictures are named .jpg, .jpeg, .jpe, .jfif, .png, .gif, .webp, .tif, .tiff, .heic, .heif
// or .avif (any case).
bool IsPictureName(const std::string& name);

// The picture information record (72 bytes, as a plug-in returns it) and the
// thumbnail's pixels (blue, green, red, top row first) of the picture at `path`.
// False with `error` when it cannot be read.
bool MakeThumbnail(const std::string& path, const ThumbnailSize& size, std::string* info,
                   std::string* pixels, std::string* error);

// Pictures with more pixels than this are left without a thumbnail (formats without
// shrink-on-load would be read whole).
constexpr uint64_t kMaxPicturePixels = 400ull * 1000 * 1000;

}  // namespace qv

/*
 * Makes a picture's thumbnail and its information record through libvips. MakeThumbnail starts
 * libvips once per process, then reads only the header to fill in the source size, bit depth and
 * format name, and to refuse pictures over kMaxPicturePixels. Next, vips_thumbnail shrinks the
 * picture into the box, ToRgb brings it to three 8-bit sRGB bands, and each pixel's red and blue
 * bytes are swapped. Each libvips image is held through Image, so it is unreferenced when replaced
 * or dropped. libvips failures are turned into error text by VipsFailed, which also clears the
 * libvips error buffer.
 */
#include "scanner/Thumbnailer.h"

#include <vips/vips.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "filters/common/FilterPlugin.h"
#include "platform/Files.h"

namespace qv {
namespace {

struct Unref {
  // g_object_unref releases the reference each libvips call hands back, so reset() on an Image
  // frees the step before it.
  void operator()(VipsImage* image) const { g_object_unref(image); }
};
using Image = std::unique_ptr<VipsImage, Unref>;

bool VipsFailed(std::string* error) {
  std::string text = vips_error_buffer();
  vips_error_clear();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  *error = text.empty() ? "the picture cannot be read" : text;
  // Returns false so that callers can write return VipsFailed(error).
  return false;
}

// Once per process: libvips itself, with no operation cache (every picture is new)
// and one thread (the workers run side by side already).
bool StartVips() {
  // A function-local static runs its initializer once, even across threads, and a failed start is
  // remembered, so later calls fail without retrying.
  static const bool started = [] {
    // Decoder warnings would interleave with the scan's output; failures are reported.
    setenv("VIPS_WARNING", "0", 1);
    if (VIPS_INIT("qvscan") != 0) return false;
    vips_cache_set_max(0);
    vips_concurrency_set(1);
    return true;
  }();
  return started;
}

// "jpegload" -> "JPEG"; "" when libvips did not say.
std::string FormatName(VipsImage* image) {
  const char* loader = nullptr;
  if (vips_image_get_typeof(image, VIPS_META_LOADER) == 0 ||
      vips_image_get_string(image, VIPS_META_LOADER, &loader) != 0 || loader == nullptr)
    return {};
  std::string name = loader;
  // Everything from the first "load" on is cut away, so a loader name without "load" stays whole;
  // the upper-cased name is kept to 31 characters.
  name = name.substr(0, name.find("load"));
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name.substr(0, 31);
}

// `image` as 8-bit sRGB with three bands (alpha laid on white).
bool ToRgb(Image image, Image* rgb, std::string* error) {
  // ToRgb takes the image by value, so each step's result replaces it and the earlier image is
  // released.
  VipsImage* out = nullptr;
  if (vips_colourspace(image.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr) != 0)
    return VipsFailed(error);
  image.reset(out);
  if (vips_image_hasalpha(image.get())) {
    double white[] = {255, 255, 255};
    VipsArrayDouble* background = vips_array_double_new(white, 3);
    // vips_flatten lays the alpha on the background and drops the alpha band; the background array
    // is unreferenced whether or not this succeeds.
    const int failed = vips_flatten(image.get(), &out, "background", background, nullptr);
    vips_area_unref(VIPS_AREA(background));
    if (failed != 0) return VipsFailed(error);
    image.reset(out);
  }
  if (vips_cast_uchar(image.get(), &out, nullptr) != 0) return VipsFailed(error);
  image.reset(out);
  // Bands beyond the third are dropped; fewer than three cannot be made into RGB.
  if (vips_image_get_bands(image.get()) != 3) {
    // Sets the message, and the comma operator then yields false.
    if (vips_image_get_bands(image.get()) < 3) return *error = "unexpected colour bands", false;
    if (vips_extract_band(image.get(), &out, 0, "n", 3, nullptr) != 0) return VipsFailed(error);
    image.reset(out);
  }
  *rgb = std::move(image);
  return true;
}

}  // namespace

bool IsPictureName(const std::string& name) {
  static const char* const kExtensions[] = {"jpg",  "jpeg", "jpe",  "jfif", "png",  "gif",
                                            "webp", "tif",  "tiff", "heic", "heif", "avif"};
  std::string extension(Extension(name));
  // The extension is lower-cased before comparison, so any case matches the table.
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](const char* e) { return extension == e; });
}

bool MakeThumbnail(const std::string& path, const ThumbnailSize& size, std::string* info,
                   std::string* pixels, std::string* error) {
  if (!StartVips()) return VipsFailed(error);
  // The header alone first: the picture's own size, bands and format.
  Image header(vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
  if (!header) return VipsFailed(error);
  PictureInfo record{};
  record.sourceWidth = uint32_t(vips_image_get_width(header.get()));
  record.sourceHeight = uint32_t(vips_image_get_height(header.get()));
  // The bit depth is bands times bytes per band times 8: an 8-bit RGB picture gives 3 * 1 * 8 =
  // 24, and a 16-bit RGBA one gives 4 * 2 * 8 = 64.
  record.sourceBits = uint32_t(vips_image_get_bands(header.get()) *
                               vips_format_sizeof(vips_image_get_format(header.get())) * 8);
  const std::string format = FormatName(header.get());
  header.reset();
  // The product is taken in 64 bits: 20000 x 20000 is exactly 400 million and passes, while 20001
  // x 20000 fails.
  if (uint64_t(record.sourceWidth) * record.sourceHeight > kMaxPicturePixels)
    return *error = "the picture has more than " + std::to_string(kMaxPicturePixels / 1000000) +
                    " million pixels",
           false;

  VipsImage* out = nullptr;
  // VIPS_SIZE_DOWN only shrinks, so a picture smaller than the box keeps its size.
  if (vips_thumbnail(path.c_str(), &out, int(size.width), "height", int(size.height), "size",
                     VIPS_SIZE_DOWN, nullptr) != 0)
    return VipsFailed(error);
  Image rgb;
  if (!ToRgb(Image(out), &rgb, error)) return false;
  size_t length = 0;
  void* memory = vips_image_write_to_memory(rgb.get(), &length);
  if (memory == nullptr) return VipsFailed(error);
  const uint32_t width = uint32_t(vips_image_get_width(rgb.get()));
  const uint32_t height = uint32_t(vips_image_get_height(rgb.get()));
  // The 24-bit record needs exactly three bytes per pixel with no row padding, so any other length
  // is refused.
  if (length != size_t(width) * height * 3) {
    g_free(memory);
    return *error = "the thumbnail has an unexpected size", false;
  }
  pixels->assign(static_cast<const char*>(memory), length);
  g_free(memory);
  // libvips gives red, green, blue; swapping bytes 0 and 2 of each pixel gives the blue, green,
  // red order of the record.
  for (size_t i = 0; i + 2 < pixels->size(); i += 3) std::swap((*pixels)[i], (*pixels)[i + 2]);

  record.length = uint32_t(pixels->size());
  record.width = width;
  record.height = height;
  record.bits = 24;
  std::memcpy(record.formatName, format.data(), format.size());
  record.colours = 0x01000000;
  record.flags = kPictureTopRowFirst;
  info->assign(reinterpret_cast<const char*>(&record), sizeof record);
  return true;
}

}  // namespace qv

/*
 * Compresses 3-byte BGR pixels into an in-memory JPEG with libjpeg. EncodeJpegBgr checks the sizes
 * and owns the row buffer and the output, while Compress drives libjpeg and turns its fatal errors
 * into a longjmp back to a setjmp that destroys the compressor and returns false.
 */
#include "scanner/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace qv {
namespace {

// The libjpeg manager comes first, so the pointer libjpeg keeps in info->err can be cast back to
// the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
};

// Replaces libjpeg's default exit with a jump to the setjmp in Compress; OnMessage keeps warnings
// silent.
void OnError(j_common_ptr info) { longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

// Only plain data lives in this frame, so the error manager's longjmp skips no
// destructor. `out` and `size` receive the memory destination's buffer (malloc'ed).
bool Compress(const uint8_t* pixels, uint32_t width, uint32_t height, bool bottomUp, int quality,
              JSAMPLE* row, unsigned char** out, unsigned long* size) {
  jpeg_compress_struct info;
  ErrorManager err;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.output_message = OnMessage;
  // Nonzero only when OnError jumps here; any output buffer already allocated is left for the
  // caller to free.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = size_t(width) * 3;
  while (info.next_scanline < height) {
    // For bottom-up input, scanline 0 takes the last stored row; e.g. height 4 maps scanlines 0 to
    // 3 onto rows 3 to 0.
    const uint32_t y = bottomUp ? height - 1 - info.next_scanline : info.next_scanline;
    const uint8_t* bgr = pixels + stride * y;
    for (size_t x = 0; x < stride; x += 3) {
      // Blue and red are swapped, because libjpeg is told the input is RGB.
      row[x] = bgr[x + 2];
      row[x + 1] = bgr[x + 1];
      row[x + 2] = bgr[x];
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool EncodeJpegBgr(const uint8_t* pixels, uint32_t width, uint32_t height, bool bottomUp,
                   std::vector<uint8_t>* jpeg, int quality) {
  // JPEG holds at most 65535 pixels a side.
  if (pixels == nullptr || width == 0 || height == 0 || width > 65535 || height > 65535)
    return false;
  std::vector<JSAMPLE> row(size_t(width) * 3);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const bool ok = Compress(pixels, width, height, bottomUp, quality, row.data(), &out, &size);
  if (ok) jpeg->assign(out, out + size);
  // Freed whether or not compression succeeded; out stays null when nothing was allocated.
  std::free(out);
  return ok;
}

}  // namespace qv

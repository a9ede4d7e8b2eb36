/*
 * Decodes the JPEG thumbnail stored in a catalogue description block into a bitmap the code
 * creates from the stored size, using libjpeg. ThumbnailRange reads the block's header and picture
 * or video information to find where the JPEG bytes start and where the block ends.
 * DecodeThumbnail takes that range, creates the bitmap, seeks to the range and passes the stdio
 * stream to DecodeJpegInto. That wraps the stream in a source manager bounded to the range, while
 * Decode and RunDecoder install an error manager whose exit longjmps back to RunDecoder. Each
 * function that reads the catalogue restores the file position through a CPositionKeeper.
 */
#include "catalogue/Thumbnail.h"

#include <csetjmp>
#include <cstring>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "catalogue/CCatalogueFile.h"
#include "catalogue/DescriptionBlock.h"

namespace {

constexpr size_t kSourceBuffer = 4096;
// Memory libjpeg may take for one thumbnail (progressive streams keep coefficients).
constexpr long kJpegMemoryCap = 64L << 20;

struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
};

// Replaces libjpeg's default error exit, which would end the process, with a jump back to the
// setjmp in RunDecoder; OnMessage drops warnings.
void OnError(j_common_ptr info) {
  longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
void OnMessage(j_common_ptr) {}

// Source manager over a stdio stream, bounded to `left` bytes; past them (or at the
// end of the file) it supplies an end-of-image marker, as libjpeg expects.
struct BoundedSource {
  jpeg_source_mgr base;
  FILE* stream;
  uint64_t left;
  JOCTET buffer[kSourceBuffer];
};

void InitSource(j_decompress_ptr) {}

// Reads at most min(left, 4096) bytes, e.g. left 5000 gives 4096, then 904, then nothing. When
// nothing is read it supplies the two-byte end-of-image marker, so a truncated stream ends the
// image instead of failing. It always returns TRUE, so the decoder never suspends.
boolean FillInput(j_decompress_ptr info) {
  auto* src = reinterpret_cast<BoundedSource*>(info->src);
  size_t want = src->left < kSourceBuffer ? size_t(src->left) : kSourceBuffer;
  size_t got = want ? fread(src->buffer, 1, want, src->stream) : 0;
  src->left -= got;
  if (got == 0) {
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->base.next_input_byte = src->buffer;
  src->base.bytes_in_buffer = got;
  return TRUE;
}

// Drops buffered bytes and refills as often as needed. FillInput always supplies at least two
// bytes, so each round makes progress.
void SkipInput(j_decompress_ptr info, long count) {
  auto* src = reinterpret_cast<BoundedSource*>(info->src);
  while (count > 0) {
    if (size_t(count) <= src->base.bytes_in_buffer) {
      src->base.next_input_byte += count;
      src->base.bytes_in_buffer -= size_t(count);
      return;
    }
    count -= long(src->base.bytes_in_buffer);
    src->base.bytes_in_buffer = 0;
    FillInput(info);
  }
}

void TermSource(j_decompress_ptr) {}

// Copies one decoded RGB row into the bitmap, reversed to blue, green, red and
// clipped to the bitmap's width.
void StoreRow(const JSAMPLE* rgb, uint32_t decodedWidth, CDib* dib, uint32_t row) {
  uint8_t* out = dib->Row(row);
  // Copies the narrower of the two widths: a 200-wide decode into a 160-wide bitmap copies 160
  // pixels, and a narrower decode leaves the rest of the row untouched.
  uint32_t width = decodedWidth < dib->width ? decodedWidth : dib->width;
  for (uint32_t x = 0; x < width; ++x) {
    out[3 * x] = rgb[3 * x + 2];
    out[3 * x + 1] = rgb[3 * x + 1];
    out[3 * x + 2] = rgb[3 * x];
  }
}

// Decodes with `info` whose source is set. Only plain data lives in this frame,
// so the error manager's longjmp skips no destructor.
bool RunDecoder(jpeg_decompress_struct* info, ErrorManager* err, CDib* dib) {
  JSAMPARRAY row = nullptr;
  // Armed before any libjpeg call, so an error from the header read onwards destroys the
  // decompressor and returns false.
  if (setjmp(err->jump)) {
    jpeg_destroy_decompress(info);
    return false;
  }
  info->mem->max_memory_to_use = kJpegMemoryCap;
  // Only three-component streams get through, so grayscale and four-component JPEGs are rejected
  // before decoding starts.
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || info->num_components != 3) {
    jpeg_destroy_decompress(info);
    return false;
  }
  info->out_color_space = JCS_RGB;
  jpeg_start_decompress(info);
  if (info->output_components != 3) {
    jpeg_destroy_decompress(info);
    return false;
  }
  // A one-row buffer from the image pool, released by jpeg_destroy_decompress.
  row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                   info->output_width * 3, 1);
  // Rows below the bitmap's height are never read, and destroy discards the rest of the stream. A
  // shorter JPEG leaves the lower rows as they were.
  while (info->output_scanline < info->output_height && info->output_scanline < dib->height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    uint32_t index = info->output_scanline;
    if (jpeg_read_scanlines(info, row, 1) != 1) break;
    StoreRow(row[0], info->output_width, dib, index);
  }
  jpeg_destroy_decompress(info);
  return true;
}

bool Decode(jpeg_source_mgr* source, CDib* dib) {
  // Only a 24-bit bitmap with its pixels allocated is accepted, because StoreRow writes three
  // bytes per pixel into the rows.
  if (!dib || dib->bits != 24 || dib->pixels.empty()) return false;
  jpeg_decompress_struct info;
  ErrorManager err;
  memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.output_message = OnMessage;
  jpeg_create_decompress(&info);
  info.src = source;
  return RunDecoder(&info, &err, dib);
}

}  // namespace

bool DecodeJpegInto(FILE* stream, uint64_t available, CDib* dib) {
  if (!stream) return false;
  // The source lives in this frame and Decode has finished with it before the frame ends.
  // `available` keeps the decoder from reading past the block into the bytes that follow.
  BoundedSource src;
  src.base.init_source = InitSource;
  src.base.fill_input_buffer = FillInput;
  src.base.skip_input_data = SkipInput;
  src.base.resync_to_restart = jpeg_resync_to_restart;
  src.base.term_source = TermSource;
  src.base.next_input_byte = nullptr;
  src.base.bytes_in_buffer = 0;
  src.stream = stream;
  src.left = available;
  return Decode(&src.base, dib);
}

bool DecodeJpegMemory(const uint8_t* data, size_t size, CDib* dib) {
  // POSIX fmemopen in read mode; the cast only meets its signature.
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return false;
  bool ok = DecodeJpegInto(stream, size, dib);
  fclose(stream);
  return ok;
}

// Only picture and video blocks count, and the maxima are only raised, so a call per block leaves
// the largest size seen.
bool ReadThumbnailSizeOf(CCatalogueFile& file, int64_t position, uint32_t length,
                         uint32_t* maxWidth, uint32_t* maxHeight) {
  if (length < kDescHeaderSize) return false;
  CPositionKeeper keep(file);
  DescriptionHeader header;
  MediaInfo info;
  if (!file.Seek(position, 1) || !ReadDescriptionHeader(file, &header)) return false;
  if (header.kind != kDescPicture && header.kind != kDescVideo) return false;
  if (!ReadMediaInfo(file, header.kind, &info)) return false;
  if (info.thumbWidth > *maxWidth) *maxWidth = info.thumbWidth;
  if (info.thumbHeight > *maxHeight) *maxHeight = info.thumbHeight;
  return true;
}

bool ThumbnailRange(CCatalogueFile& file, int64_t position, uint32_t length, int64_t* from,
                    int64_t* to) {
  if (length < kDescHeaderSize) return false;
  CPositionKeeper keep(file);
  DescriptionHeader header;
  MediaInfo info;
  if (!file.Seek(position, 1) || !ReadDescriptionHeader(file, &header)) return false;
  if (header.kind != kDescPicture && header.kind != kDescVideo) return false;
  const uint32_t infoSize = header.kind == kDescVideo ? kVideoInfoSize : kPictureInfoSize;
  // The subtraction cannot wrap because of the check above. A block of exactly header plus
  // information has no thumbnail bytes and is refused.
  if (length - kDescHeaderSize <= infoSize) return false;
  if (!ReadMediaInfo(file, header.kind, &info) || !info.HasThumbnail()) return false;
  *from = position + kDescHeaderSize + infoSize;
  *to = position + int64_t(length);
  return true;
}

bool DecodeThumbnail(CCatalogueFile& file, int64_t position, uint32_t length, CDib* out) {
  CPositionKeeper keep(file);
  int64_t from = 0, to = 0;
  // ThumbnailRange restores the position, so the code seeks back to the block to read its header
  // and information again.
  if (!ThumbnailRange(file, position, length, &from, &to) || !file.Seek(position, 1)) return false;
  DescriptionHeader header;
  MediaInfo info;
  if (!ReadDescriptionHeader(file, &header) || !ReadMediaInfo(file, header.kind, &info))
    return false;
  if (info.thumbBits != 24) return false;
  CDib dib;
  if (!CreateDib(info.thumbWidth, info.thumbHeight, 24, info.TopDown(), &dib, false)) return false;
  if (!file.Seek(from, 1) || !DecodeJpegInto(file.Stream(), uint64_t(to - from), &dib)) return false;
  *out = std::move(dib);
  return true;
}

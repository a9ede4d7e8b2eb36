/*
 * Prints the fields of a filter plug-in's result and saves its pixel block as a PNG. PrintResult
 * chooses a printer by the result's kind: text, picture or video strip. Before reading any text
 * stored after the pixels, the picture and video printers check that the pixel area, width *
 * height * 3 bytes, fits inside the block. SavePicture applies the same bound, turns the BGR rows
 * into top-first RGB and passes them to WritePngRgb. Text in the block is in the ANSI code page
 * and is printed as UTF-8.
 */
#include "tools/qvfilter/ResultPrinter.h"

#include <cinttypes>
#include <cstring>
#include <optional>
#include <vector>

#include "filters/common/FilterSettings.h"
#include "platform/CodePage.h"
#include "tools/qvfilter/PngWriter.h"

namespace qv {
namespace {

// 3 * width * height when it fits in `length` bytes.
std::optional<uint64_t> PixelBytes(uint32_t width, uint32_t height, uint32_t length) {
  // The product is taken in 64 bits so it cannot wrap. For example, 70000 x 70000 x 3 is about
  // 14.7 billion, which no 32-bit block length reaches, so the size is rejected instead of
  // wrapping to a small number.
  uint64_t bytes = uint64_t(width) * height * 3;
  if (bytes > length) return std::nullopt;
  return bytes;
}

// The NUL-terminated text at `offset` of the block, bounded by the block.
std::string TextAt(const FilterResult& r, uint64_t offset) {
  // A missing block, or an offset at or past the end, gives empty text. This is the case for a
  // picture whose pixels fill the whole block.
  if (!r.data || offset >= r.length) return {};
  const char* p = static_cast<const char*>(r.data) + offset;
  // strnlen stops at the end of the block, so text without a terminator is cut off there rather
  // than read past it.
  return std::string(p, strnlen(p, size_t(r.length - offset)));
}

void PrintText(FILE* out, const std::string& ansi) {
  std::fprintf(out, "text:\n%s\n", AnsiToUtf8(ansi).c_str());
}

bool PrintPicture(const FilterResult& r, FILE* out) {
  // PrintResult calls this only after it has checked that info is non-null and that the kind is a
  // picture.
  const auto* i = static_cast<const PictureInfo*>(r.info);
  std::fprintf(out,
               "info.length: %u\ninfo.width: %u\ninfo.height: %u\ninfo.bits: %u\n"
               "info.sourceWidth: %u\ninfo.sourceHeight: %u\ninfo.sourceBits: %u\n"
               "info.drawn: %u\ninfo.colours: %u\ninfo.flags: %u\n",
               i->length, i->width, i->height, i->bits, i->sourceWidth, i->sourceHeight,
               i->sourceBits, i->drawn, i->colours, i->flags);
  std::optional<uint64_t> pixels = PixelBytes(i->width, i->height, r.length);
  if (!pixels) return false;
  // With this flag the text follows the pixel bytes. For example, a 4x2 picture puts it at offset
  // 24.
  if (i->flags & kPictureTextBeforeInfo) PrintText(out, TextAt(r, *pixels));
  return true;
}

bool PrintVideo(const FilterResult& r, FILE* out) {
  const auto* v = static_cast<const VideoInfo*>(r.info);
  std::fprintf(out,
               "info.length: %u\ninfo.stripWidth: %u\ninfo.stripHeight: %u\ninfo.bits: %u\n"
               "info.videoFormat: %s\ninfo.audioFormat: %s\ninfo.videoWidth: %u\n"
               "info.videoHeight: %u\ninfo.frameRate: %.3f\ninfo.frameCount: %u\n"
               "info.duration: %" PRId64 "\ninfo.audioChannels: %u\ninfo.audioSampleRate: %u\n"
               "info.audioBits: %u\ninfo.audioSamples: %u\ninfo.flags: %u\n",
               v->length, v->stripWidth, v->stripHeight, v->bits,
               AnsiToUtf8(std::string(v->videoFormat, strnlen(v->videoFormat, 11))).c_str(),
               AnsiToUtf8(std::string(v->audioFormat, strnlen(v->audioFormat, 21))).c_str(),
               v->videoWidth, v->videoHeight, v->frameRate, v->frameCount, v->duration,
               v->audioChannels, v->audioSampleRate, v->audioBits, v->audioSamples, v->flags);
  // A strip without a block has no sizes to check, so the info record alone counts as a complete
  // answer.
  if (!r.data) return true;
  std::optional<uint64_t> pixels = PixelBytes(v->stripWidth, v->stripHeight, r.length);
  if (!pixels) return false;
  if (v->flags & kVideoTextAtEnd) PrintText(out, TextAt(r, *pixels));
  return true;
}

}  // namespace

void PrintPluginInfo(const CFilterHost& host, FILE* out) {
  const FilterPlugInfo* i = host.Info();
  std::fprintf(out, "name: %s\nguid: %s\nmasks: %s\nsize: %u\nversion: 0x%X\n",
               host.DisplayName().c_str(), filter::GuidString(i->guid).c_str(),
               AnsiToUtf8(i->masks).c_str(), i->size, i->version);
}

bool PrintResult(const FilterResult& r, FILE* out) {
  std::fprintf(out, "kind: %u\nlength: %u\n", r.kind, r.length);
  // Without an info record, the result is accepted only when its kind is none or it has no data. A
  // block without its record counts as damaged.
  if (!r.info) return r.kind == kFilterKindNone || !r.data;
  switch (r.kind) {
    case kFilterKindText: {
      const auto* t = static_cast<const TextInfo*>(r.info);
      std::fprintf(out, "info.length: %u\n", t->length);
      PrintText(out, TextAt(r, 0));
      return true;
    }
    case kFilterKindPicture: return PrintPicture(r, out);
    case kFilterKindVideo: return PrintVideo(r, out);
    // An unknown kind is reported as damaged.
    default: return false;
  }
}

bool SavePicture(const FilterResult& r, const std::string& path) {
  if (!r.data || !r.info) return false;
  uint32_t width = 0, height = 0;
  bool topFirst = true;
  if (r.kind == kFilterKindPicture) {
    const auto* i = static_cast<const PictureInfo*>(r.info);
    width = i->width;
    height = i->height;
    // Picture rows are read bottom-first unless this flag is set. Video strips keep topFirst true,
    // so they are always read top-first.
    topFirst = (i->flags & kPictureTopRowFirst) != 0;
  } else if (r.kind == kFilterKindVideo) {
    const auto* v = static_cast<const VideoInfo*>(r.info);
    width = v->stripWidth;
    height = v->stripHeight;
  } else {
    return false;
  }
  std::optional<uint64_t> pixels = PixelBytes(width, height, r.length);
  // A zero-sized picture gives no PNG, and neither does one larger than its block.
  if (!pixels || *pixels == 0) return false;
  const auto* bgr = static_cast<const uint8_t*>(r.data);
  std::vector<uint8_t> rgb(static_cast<size_t>(*pixels));
  const size_t row = size_t(width) * 3;
  for (uint32_t y = 0; y < height; ++y) {
    // In a bottom-first block, output row y comes from block row height-1-y. With height 3, output
    // row 0 reads block row 2. Rows are packed with no padding.
    const uint8_t* in = bgr + (topFirst ? y : height - 1 - y) * row;
    uint8_t* o = &rgb[y * row];
    // Each pixel is three bytes in blue, green, red order. Bytes 0 and 2 are swapped to give RGB.
    for (size_t x = 0; x < row; x += 3) {
      o[x] = in[x + 2];
      o[x + 1] = in[x + 1];
      o[x + 2] = in[x];
    }
  }
  return WritePngRgb(path, width, height, rgb);
}

}  // namespace qv

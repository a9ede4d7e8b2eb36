/*
 * Builds a catalogue description block from a filter plug-in's result. Text goes through
 * TextDescription, cut at its first NUL byte. Picture and video results go through MediaBlock,
 * which checks the information record and turns any 24-bit thumbnail into a JPEG stream.
 * MediaBlock then writes the header, the record, the JPEG and the trailing text, in that order.
 * Every failure returns an empty string and sets the caller's error through Fail, so callers test
 * the string.
 */
#include "scanner/ResultBlock.h"

#include <cstring>
#include <vector>

#include "catalogue/DescriptionBlock.h"
#include "catwriter/ByteWriter.h"
#include "catwriter/DescriptionWriter.h"
#include "scanner/JpegEncoder.h"

namespace qv {
namespace {

std::string Fail(std::string* error, const std::string& why) {
  *error = why;
  // Returning an empty string lets each check end in a single statement, return Fail(...).
  return {};
}

std::string MediaBlock(uint32_t kind, const std::string& raw, const std::string& data,
                       std::string* error) {
  MediaInfo info;
  // The record must both parse and be exactly as long as its own declared size; extra or missing
  // bytes reject it.
  if (!ParseMediaInfo(reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), kind, &info) ||
      raw.size() != info.InfoSize())
    return Fail(error, "the plug-in returned no information record");
  std::vector<uint8_t> jpeg;
  uint64_t pixelBytes = 0;
  if (info.HasThumbnail()) {
    if (info.thumbBits != 24) return Fail(error, "the plug-in's picture is not 24-bit");
    if (info.thumbWidth > kMaxPreviewSide || info.thumbHeight > kMaxPreviewSide)
      return Fail(error, "the plug-in's picture is larger than " + std::to_string(kMaxPreviewSide) +
                             " pixels a side");
    // The pixels come first in the data block, and whatever follows them is the trailing text,
    // split off at pixelBytes below.
    pixelBytes = info.PixelBytes();
    if (pixelBytes > data.size())
      return Fail(error, "the plug-in's picture is shorter than its size says");
    // !TopDown() tells the encoder when the rows are stored bottom row first.
    if (!EncodeJpegBgr(reinterpret_cast<const uint8_t*>(data.data()), info.thumbWidth,
                       info.thumbHeight, !info.TopDown(), &jpeg))
      return Fail(error, "the plug-in's picture could not be made into a JPEG stream");
  }
  // Without a thumbnail, pixelBytes stays 0, so the whole data block is taken as text.
  const std::string trailing = info.HasTrailingText() ? data.substr(size_t(pixelBytes)) : "";
  // The record stays as the plug-in wrote it; only the payload is made to count what
  // the block holds (the pixels it stood for and the text).
  ByteWriter w;
  w.U32(info.InfoSize()).U32(kind).Raw(raw);
  // The count in the record just written is overwritten before the JPEG and text are appended. For
  // example, a PixelBytes of 24000 and 20 bytes of text store 24020, even though the JPEG that
  // follows is shorter.
  w.PatchU32(kDescHeaderSize, uint32_t(pixelBytes + trailing.size()));
  w.Raw(jpeg).Raw(trailing);
  return std::string(w.Bytes().begin(), w.Bytes().end());
}

}  // namespace

std::string DescriptionBlockOf(uint32_t kind, const std::string& info, const std::string& data,
                               std::string* error) {
  if (kind == kDescText) {
    if (data.empty()) return Fail(error, "the plug-in returned an empty text");
    // strlen cuts the text at its first NUL byte, so anything the plug-in left after it is
    // dropped.
    const std::vector<uint8_t> block = TextDescription(data.substr(0, std::strlen(data.c_str())));
    return std::string(block.begin(), block.end());
  }
  if (kind == kDescPicture || kind == kDescVideo) return MediaBlock(kind, info, data, error);
  return Fail(error, "the plug-in returned an unknown kind " + std::to_string(kind));
}

}  // namespace qv

/*
 * Builds description blocks as byte vectors, each starting with an information size word and a
 * kind word. Text blocks then carry their text inside a chunked region made by ChunkWriter. Media
 * blocks carry a fixed-width record from MediaInfoRecord, followed by the JPEG bytes and the
 * trailing bytes.
 */
#include "catwriter/DescriptionWriter.h"

#include <algorithm>
#include <cstring>

#include "catwriter/ByteWriter.h"
#include "catwriter/ChunkWriter.h"

namespace qv {
namespace {

// A zero-filled field of `width` bytes holding the start of `text`.
void Field(ByteWriter& w, const std::string& text, size_t width) {
  size_t n = std::min(text.size(), width);
  w.Raw(text.data(), n).Fill(width - n);
}

}  // namespace

std::vector<uint8_t> TextDescription(uint32_t textLength, const std::vector<uint8_t>& region) {
  ByteWriter w;
  w.U32(kTextInfoSize).U32(kDescText).U32(textLength).U32(0).U32(0).Raw(region);
  return w.Take();
}

std::vector<uint8_t> TextDescription(const std::string& text) {
  // The terminating zero counts toward the length, so "abc" gives a textLength of 4, held in one
  // stored chunk.
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  ChunkWriter chunks;
  chunks.Stored(bytes);
  return TextDescription(uint32_t(bytes.size()), chunks.Bytes());
}

std::vector<uint8_t> MediaInfoRecord(const MediaInfo& info) {
  ByteWriter w;
  w.U32(info.payload).U32(info.thumbWidth).U32(info.thumbHeight).U32(info.thumbBits);
  if (info.kind == kDescPicture) {
    Field(w, info.formatName, 32);
    w.U32(info.pictureWidth).U32(info.pictureHeight).U32(info.pictureBits).U32(0);
    w.U32(info.colours).U32(info.flags);
    return w.Take();
  }
  Field(w, info.videoFormat, 11);
  Field(w, info.audioFormat, 21);
  // The double's bit pattern is written unchanged as a 64-bit word.
  uint64_t fps = 0;
  memcpy(&fps, &info.fps, sizeof fps);
  w.U32(info.videoWidth).U32(info.videoHeight).U64(fps).U32(info.frames).U32(0);
  w.U64(uint64_t(info.duration)).U32(info.channels).U32(info.sampleRate).U32(info.audioBits);
  w.U32(info.samples).U32(info.flags).U32(0);
  return w.Take();
}

std::vector<uint8_t> MediaDescription(const MediaInfo& info, const std::vector<uint8_t>& jpeg,
                                      const std::string& trailing, bool fixPayload) {
  MediaInfo stored = info;
  // If PixelBytes() is 1000 and the trailing text is 2 bytes, the stored payload is 1002. The info
  // size and kind are then taken from this adjusted copy.
  if (fixPayload) stored.payload = uint32_t(stored.PixelBytes() + trailing.size());
  ByteWriter w;
  w.U32(stored.InfoSize()).U32(stored.kind).Raw(MediaInfoRecord(stored)).Raw(jpeg).Raw(trailing);
  return w.Take();
}

}  // namespace qv

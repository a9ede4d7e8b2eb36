/*
 * Parses a RIFF "AVI " file. It descends into the form, finds "LIST hdrl" and reads "avih". Then
 * it goes through hdrl's children: "LIST odml" can replace the frame count, and each "strl" list
 * gets the next stream index. Only the first video and the first audio stream are read.
 */
#include "filters/avinote/AviHeader.h"

#include <cstdlib>
#include <cstring>

#include "filters/common/FilterFile.h"
#include "filters/common/RiffReader.h"

namespace qv::avi {
namespace {

using qv::filter::CRiffReader;
using qv::filter::LoadLe16;
using qv::filter::LoadLe32;
using qv::filter::RiffChunk;

constexpr size_t kMainHeaderSize = 56;
constexpr size_t kStreamHeaderSize = 56;
constexpr size_t kBitmapHeaderSize = 16;  // up to the bit count
constexpr size_t kWaveFormatSize = 18;
// The audio format is read only when it is this small (a larger one is not a format).
constexpr uint32_t kMaxAudioFormatSize = 512;

// A chunk read into a zeroed buffer: the fields past the chunk's end stay 0.
template <size_t N>
bool ReadChunk(CRiffReader& riff, const RiffChunk& chunk, uint8_t (&buffer)[N]) {
  std::memset(buffer, 0, N);
  return riff.ReadData(chunk, buffer, N) > 0;
}

void ReadStream(int index, const uint8_t* strh, AviStream* stream) {
  stream->present = true;
  stream->index = index;
  std::memcpy(stream->handler, strh + 4, 4);
  stream->scale = LoadLe32(strh + 20);
  stream->rate = LoadLe32(strh + 24);
  stream->start = LoadLe32(strh + 28);
  stream->length = LoadLe32(strh + 32);
}

}  // namespace

bool ReadAviHeaders(FILE* f, AviFacts* facts) {
  *facts = AviFacts{};
  CRiffReader riff(f);
  if (!riff.DescendRiff("AVI ")) return false;
  std::optional<RiffChunk> hdrl = riff.FindChild(riff.Riff(), "LIST", "hdrl");
  if (!hdrl) return false;
  std::optional<RiffChunk> avih = riff.FindChild(*hdrl, "avih");
  uint8_t main[kMainHeaderSize];
  if (!avih || !ReadChunk(riff, *avih, main)) return false;
  facts->totalFrames = LoadLe32(main + 16);
  facts->width = LoadLe32(main + 32);
  facts->height = LoadLe32(main + 36);

  int index = 0;
  for (const RiffChunk& child : riff.Children(*hdrl)) {
    // An "odml" list does not count as a stream. Its "dmlh" replaces the frame count only when
    // nonzero.
    if (std::strcmp(child.id, "LIST") == 0 && std::memcmp(child.listType, "odml", 4) == 0) {
      uint8_t dmlh[4];
      std::optional<RiffChunk> chunk = riff.FindChild(child, "dmlh");
      if (chunk && ReadChunk(riff, *chunk, dmlh) && LoadLe32(dmlh) != 0)
        facts->totalFrames = LoadLe32(dmlh);
      continue;
    }
    if (std::strcmp(child.id, "LIST") != 0 || std::memcmp(child.listType, "strl", 4) != 0) continue;
    // The index counts every "strl", even one whose "strh" is missing, so it keeps its position
    // among the "strl" lists.
    int streamIndex = index++;
    std::optional<RiffChunk> strh = riff.FindChild(child, "strh");
    uint8_t header[kStreamHeaderSize];
    if (!strh || !ReadChunk(riff, *strh, header)) continue;
    std::optional<RiffChunk> strf = riff.FindChild(child, "strf");
    if (std::memcmp(header, "vids", 4) == 0 && !facts->video.present) {
      ReadStream(streamIndex, header, &facts->video);
      uint8_t bitmap[kBitmapHeaderSize];
      if (strf && ReadChunk(riff, *strf, bitmap)) {
        facts->bitCount = LoadLe16(bitmap + 14);
        // A bottom-up bitmap has a positive height, a top-down one a negative height.
        if (facts->width == 0)
          facts->width = uint32_t(std::abs(int64_t(int32_t(LoadLe32(bitmap + 4)))));
        if (facts->height == 0)
          facts->height = uint32_t(std::abs(int64_t(int32_t(LoadLe32(bitmap + 8)))));
      }
    } else if (std::memcmp(header, "auds", 4) == 0 && !facts->audio.present) {
      ReadStream(streamIndex, header, &facts->audio);
      uint8_t format[kWaveFormatSize];
      // Formats of 512 bytes or more are not read, leaving the audio fields 0.
      if (strf && strf->size < kMaxAudioFormatSize && ReadChunk(riff, *strf, format)) {
        facts->formatTag = LoadLe16(format);
        facts->channels = LoadLe16(format + 2);
        facts->samplesPerSecond = LoadLe32(format + 4);
        facts->avgBytesPerSecond = LoadLe32(format + 8);
        facts->blockAlign = LoadLe16(format + 12);
        // A 14-byte format leaves bitsPerSample at 0, and a 16-byte one leaves extraSize at 0.
        if (strf->size > 14) facts->bitsPerSample = LoadLe16(format + 14);
        if (strf->size > 16) facts->extraSize = LoadLe16(format + 16);
      }
    }
  }
  return true;
}

}  // namespace qv::avi

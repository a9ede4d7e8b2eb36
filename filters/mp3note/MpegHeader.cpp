/*
 * Finds and decodes the first MPEG audio frame header of a file and derives stream facts from it.
 * FindFirstFrame slides a 32-bit window one byte at a time until IsValidMpegHeader accepts it.
 * DecodeMpegHeader then unpacks the fields and looks up the bitrate and sampling rate in the
 * tables. ComputeStreamFacts must run while the file still stands just after the header bytes. It
 * estimates the frame count and duration, or takes the count from a Xing header and recomputes an
 * average bitrate.
 */
#include "filters/mp3note/MpegHeader.h"

#include <cstring>

#include "filters/common/FilterFile.h"

namespace qv::mp3 {
namespace {

using qv::filter::LoadBe32;

// kbit/s by bitrate index 0..14 (index 0, free format, is never accepted).
constexpr uint16_t kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1 Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1 Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2/2.5 Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2/2.5 II, III
};

constexpr uint32_t kFrequencies[3][3] = {
    {44100, 48000, 32000},  // MPEG 1
    {22050, 24000, 16000},  // MPEG 2
    {11025, 12000, 8000},   // MPEG 2.5
};

// The Xing header, read after the side information of the first frame.
//   OFFSET | WIDTH | FIELD
//   0      | 4     | "Xing"
//   4      | 4     | flags, big-endian; bit 0: the frame count is present
//   8      | 4     | frame count, big-endian
constexpr size_t kXingReadSize = 12;

// Gives the bytes of side information between the 4 header bytes and a Xing tag: 17 or 32 for MPEG
// 1 (mono or not), and 9 or 17 for MPEG 2 and 2.5.
uint32_t SideInfoSize(const MpegFrameInfo& info) {
  bool single = info.mode == kModeSingleChannel;
  if (info.version == MpegVersion::Mpeg1) return single ? 17 : 32;
  return single ? 9 : 17;
}

// The Xing frame count, or nullopt-like false when the frame carries none.
bool ReadXingFrames(FILE* f, const MpegFrameInfo& info, uint32_t* frames) {
  // This moves the file position forward; callers must not count on the position after this
  // returns.
  if (std::fseek(f, long(SideInfoSize(info)), SEEK_CUR) != 0) return false;
  uint8_t xing[kXingReadSize];
  if (std::fread(xing, 1, sizeof xing, f) != sizeof xing) return false;
  // xing[7] is the low byte of the big-endian flags, so this tests bit 0, the frame-count flag.
  if (std::memcmp(xing, "Xing", 4) != 0 || (xing[7] & 1) == 0) return false;
  *frames = LoadBe32(xing + 8);
  return true;
}

}  // namespace

bool IsValidMpegHeader(uint32_t h) {
  // The top 11 bits are the sync and must all be set.
  if ((h & 0xFFE00000u) != 0xFFE00000u) return false;
  if (((h >> 17) & 3) == 0) return false;
  uint32_t bitrateIndex = (h >> 12) & 15;
  if (bitrateIndex == 0 || bitrateIndex == 15) return false;
  if (((h >> 10) & 3) == 3) return false;
  uint32_t top = h >> 16;
  // top holds the first two header bytes.
  return top != 0xFFFF && top != 0xFFFE && top != 0xFFEF;
}

void DecodeMpegHeader(uint32_t h, MpegFrameInfo* info) {
  switch ((h >> 19) & 3) {
    case 0: info->version = MpegVersion::Mpeg25; break;
    case 2: info->version = MpegVersion::Mpeg2; break;
    default: info->version = MpegVersion::Mpeg1; break;
  }
  info->layer = 4 - ((h >> 17) & 3);
  info->protection = ((h >> 16) & 1) ^ 1;
  info->bitrateIndex = (h >> 12) & 15;
  info->samplingIndex = (h >> 10) & 3;
  info->padding = (h >> 9) & 1;
  info->privateBit = (h >> 8) & 1;
  info->mode = (h >> 6) & 3;
  info->modeExtension = (h >> 4) & 3;
  info->copyright = (h >> 3) & 1;
  info->original = (h >> 2) & 1;
  info->emphasis = h & 3;

  bool mpeg1 = info->version == MpegVersion::Mpeg1;
  int row = mpeg1 ? int(info->layer) - 1 : (info->layer == 1 ? 3 : 4);
  info->bitrate = kBitrates[row][info->bitrateIndex];
  // The row follows the enum order (Mpeg1 0, Mpeg2 1, Mpeg25 2). Sampling index 3 never reaches
  // this line, because IsValidMpegHeader rejects it.
  info->frequency = kFrequencies[int(info->version)][info->samplingIndex];

  uint32_t br = info->bitrate, hz = info->frequency;
  if (info->layer == 1) {
    info->frameLength = (12000 * br / hz + info->padding) * 4;
  } else if (info->layer == 2 || mpeg1) {
    // For example, 128 kbit/s at 44100 Hz gives 18432000/44100 = 417 bytes by integer division,
    // plus the padding byte.
    info->frameLength = 144000 * br / hz + info->padding;
  } else {
    // MPEG 2 and 2.5 Layer III frames hold half as many samples, hence 72000. For example, 64
    // kbit/s at 22050 Hz gives 208 bytes.
    info->frameLength = 72000 * br / hz + info->padding;
  }
}

bool FindFirstFrame(FILE* f, uint32_t* header, uint64_t* offset) {
  long start = std::ftell(f);
  if (start < 0) return false;
  uint8_t first[4];
  if (std::fread(first, 1, 4, f) != 4) return false;
  uint32_t h = LoadBe32(first);
  // pos is always the offset of the oldest of the four window bytes. The window's top byte is
  // shifted out each time one byte comes in.
  uint64_t pos = uint64_t(start);
  while (!IsValidMpegHeader(h)) {
    int c = std::fgetc(f);
    // Reaching the end of the file without an accepted header gives false and leaves the file at
    // its end.
    if (c == EOF) return false;
    h = (h << 8) | uint32_t(c);
    ++pos;
  }
  *header = h;
  *offset = pos;
  return true;
}

void ComputeStreamFacts(FILE* f, uint64_t fileSize, MpegFrameInfo* info) {
  // audioBytes runs from the first frame to the end of the file, so any trailing tag bytes are
  // counted too.
  uint64_t audioBytes = fileSize > info->firstFrameOffset ? fileSize - info->firstFrameOffset : 0;
  // This assumes every frame has the first frame's length. For example, 4,170,000 bytes / 417 =
  // 10000 frames.
  uint64_t frames = info->frameLength ? audioBytes / info->frameLength : 0;
  info->frames = frames > UINT32_MAX ? UINT32_MAX : uint32_t(frames);

  uint32_t xingFrames = 0;
  // A Xing count replaces the estimate, and the bitrate becomes an average: bytes per frame times
  // Hz over 144000. For example, 3,000,000 bytes in 10000 frames is 300 bytes per frame, so
  // 300*44100/144000 = 91 kbit/s.
  if (ReadXingFrames(f, *info, &xingFrames)) {
    info->xing = true;
    info->frames = xingFrames;
    if (xingFrames > 0) {
      uint64_t average = audioBytes / xingFrames;
      uint64_t hz = info->frequency;
      uint64_t bitrate;
      if (info->layer == 1) {
        bitrate = average * hz / 48000;
      } else if (info->layer == 2 || info->version == MpegVersion::Mpeg1) {
        bitrate = average * hz / 144000;
      } else {
        bitrate = average * hz / 72000;
      }
      info->bitrate = bitrate > UINT32_MAX ? UINT32_MAX : uint32_t(bitrate);
    } else {
      // A Xing header that reports zero frames leaves the bitrate at 0, so the duration is also 0.
      info->bitrate = 0;
    }
  }
  // One kbit/s is one bit per millisecond, so bits / kbit/s gives milliseconds. For example,
  // 4,170,000*8/128 = 260,625 ms.
  info->durationMs = info->bitrate ? audioBytes * 8 / info->bitrate : 0;
}

const char* VersionText(MpegVersion version) {
  switch (version) {
    case MpegVersion::Mpeg2: return "2.0";
    case MpegVersion::Mpeg25: return "2.5";
    default: return "1.0";
  }
}

const char* LayerText(uint32_t layer) {
  switch (layer) {
    case 1: return "I";
    case 2: return "II";
    default: return "III";
  }
}

}  // namespace qv::mp3

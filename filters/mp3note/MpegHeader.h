// MPEG audio frame headers: validity, the fields of the first frame, frame length,
// the "Xing" variable-bitrate header, frame count and duration.
//
// The 32-bit header h is read big-endian; bit 31 is the first bit of the frame.
//   BITS  | FIELD           | VALUES
//   31-21 | sync            | all set
//   20-19 | version         | 00 MPEG 2.5, 10 MPEG 2, 11 and 01 MPEG 1
//   18-17 | layer           | 4 - value: 11 Layer I, 10 Layer II, 01 Layer III, 00 invalid
//   16    | protection      | 0: a CRC follows
//   15-12 | bitrate index   | 1..14 (0 free format and 15 are invalid)
//   11-10 | sampling index  | 0..2 (3 invalid)
//   9     | padding         |
//   8     | private         |
//   7-6   | channel mode    | 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
//   5-4   | mode extension  |
//   3     | copyright       |
//   2     | original        |
//   1-0   | emphasis        | 0 none, 1 50/15 us, 2 reserved, 3 CCITT J.17
#pragma once

#include <cstdint>
#include <cstdio>

namespace qv::mp3 {

enum class MpegVersion : uint8_t { Mpeg1, Mpeg2, Mpeg25 };

struct MpegFrameInfo {
  MpegVersion version = MpegVersion::Mpeg1;
  uint32_t layer = 0;  // 1..3
  uint32_t protection = 0;
  uint32_t bitrateIndex = 0;
  uint32_t samplingIndex = 0;
  uint32_t padding = 0;
  uint32_t privateBit = 0;
  uint32_t mode = 0;
  uint32_t modeExtension = 0;
  uint32_t copyright = 0;
  uint32_t original = 0;
  uint32_t emphasis = 0;
  bool xing = false;          // a Xing header with a frame count was found
  uint32_t frameLength = 0;   // bytes
  uint32_t frames = 0;
  uint32_t bitrate = 0;       // kbit/s (the average for a Xing file)
  uint32_t frequency = 0;     // Hz
  uint64_t durationMs = 0;
  uint64_t firstFrameOffset = 0;
};

constexpr uint32_t kModeSingleChannel = 3;

// True for a header this filter accepts as the first frame (see the table above; the
// first two bytes must also be none of FF FF, FF FE and FF EF).
bool IsValidMpegHeader(uint32_t header);

// Fills version .. emphasis, bitrate, frequency and frame length from a valid header.
void DecodeMpegHeader(uint32_t header, MpegFrameInfo* info);

// Scans `f` from its current position for the first valid header: 4 bytes, then one
// byte shifted in at a time. On success the file stands just after the 4 header bytes
// and *offset is the header's position.
bool FindFirstFrame(FILE* f, uint32_t* header, uint64_t* offset);

// Computes frames, the Xing values, bitrate and duration for the file of `fileSize`
// bytes whose first frame `info` describes; `f` stands just after the header bytes.
void ComputeStreamFacts(FILE* f, uint64_t fileSize, MpegFrameInfo* info);

// "1.0", "2.0" or "2.5".
const char* VersionText(MpegVersion version);
// "I", "II" or "III".
const char* LayerText(uint32_t layer);

}  // namespace qv::mp3

// What wavnote reads from a RIFF WAVE file and the description it makes of it.
//
// The "fmt " chunk (at least 16 bytes):
//   OFFSET | WIDTH | FIELD
//   0      | u16   | format tag (1 PCM)
//   2      | u16   | channels
//   4      | u32   | samples per second
//   8      | u32   | average bytes per second
//   12     | u16   | block align
//   14     | u16   | bits per sample
//   16     | u16   | size of the extra format bytes (tags other than 1, when present)
//   18     | ...   | extra format bytes
// The "data" chunk's size is the amount of audio.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qv::wav {

struct WaveFacts {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t avgBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
  uint32_t dataSize = 0;
};

// False when the file is not RIFF WAVE, its "fmt " chunk is shorter than 16 bytes or
// cannot be read, or it has no "data" chunk.
bool ReadWave(FILE* f, WaveFacts* facts);

// The summary and, unless noDetails, the detailed lines.
std::string DescribeWave(const WaveFacts& facts, bool noDetails);

}  // namespace qv::wav

// What mp3note reads from one file, and the description text it makes of it.
//
// Order of reading: the ID3 version 2 tag at the start, the first valid frame header
// after it (with the Xing header of that frame), then the ID3 version 1 tag in the
// last 128 bytes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "filters/common/TextBuilder.h"
#include "filters/mp3note/Id3v1Tag.h"
#include "filters/mp3note/Id3v2Tag.h"
#include "filters/mp3note/MpegHeader.h"

namespace qv::mp3 {

struct Mp3Settings {
  uint32_t noDetails = 0;    // "nodetails": only the summary line
  uint32_t preferId3v2 = 1;  // "id3v2": a version-2 tag wins over a version-1 tag
};

struct Mp3Facts {
  MpegFrameInfo frame;
  bool hasV1 = false;
  Id3v1Tag v1;
  bool hasV2 = false;
  Id3v2Tag v2;
};

// Reads the tags and the first frame of `f`; false when no valid frame header exists.
bool ScanMp3(FILE* f, Mp3Facts* facts);

// Appends the summary and, unless settings.noDetails, the detailed lines.
// False when the builder cannot grow.
bool BuildMp3Text(const Mp3Facts& facts, const Mp3Settings& settings, qv::filter::TextBuilder* out);

}  // namespace qv::mp3

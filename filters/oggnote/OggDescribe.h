// What oggnote reads from an Ogg Vorbis stream through libvorbisfile, and the
// description it makes of it. Only headers and totals are read; nothing is decoded.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::ogg {

struct OggFacts {
  int version = 0;
  int channels = 0;
  long rate = 0;
  long nominalBitrate = 0;  // bits per second; <= 0 when the stream does not say
  uint64_t seconds = 0;     // total time, truncated
  int64_t pcmTotal = 0;
  std::vector<std::string> comments;  // "NAME=value", converted to the code page
  std::string vendor;
};

// Opens the stream over `source` with `callbacks`, reads the facts and releases the
// stream (whose close callback closes the source). False, with the source untouched
// and still open, when it is not an Ogg Vorbis stream.
bool ReadOggStream(void* source, const ov_callbacks& callbacks, OggFacts* facts);

// The summary line with its CR LF and, unless noDetails, the details.
std::string DescribeOgg(const OggFacts& facts, bool noDetails);

}  // namespace qv::ogg

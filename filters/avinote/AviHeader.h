// The headers of an AVI file, read by our own RIFF reader: the main header ("avih"), the
// first video and the first audio stream ("strl": "strh" and "strf") of "LIST hdrl",
// and the total frame count of "LIST odml" ("dmlh", when the writer filled it in).
//
// "avih" (56 bytes):  16 u32 total frames, 32 u32 width, 36 u32 height
// "strh" (56 bytes):  0 type ("vids", "auds"), 4 handler, 20 u32 scale, 24 u32 rate,
//                     28 u32 start, 32 u32 length
// "strf" of "vids":   a bitmap header: 4 i32 width, 8 i32 height, 14 u16 bit count
// "strf" of "auds":   a wave format: 0 tag, 2 channels, 4 u32 rate, 8 u32 bytes per second,
//                     12 block align, 14 bits per sample, 16 extra size (fields past the
//                     chunk's end are 0)
// "dmlh":             0 u32 total frames
#pragma once

#include <cstdint>
#include <cstdio>

namespace qv::avi {

struct AviStream {
  bool present = false;
  int index = -1;  // among the file's "strl" lists
  char handler[4] = {};
  uint32_t scale = 0;
  uint32_t rate = 0;
  uint32_t start = 0;
  uint32_t length = 0;
};

struct AviFacts {
  uint32_t width = 0;  // "avih", or the video "strf" when "avih" says 0
  uint32_t height = 0;
  uint32_t totalFrames = 0;  // "dmlh" when present and not 0, else "avih"
  AviStream video;
  uint16_t bitCount = 0;  // of the video "strf"
  AviStream audio;
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t avgBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

// False when the file is not a RIFF "AVI " file with a "LIST hdrl" holding "avih".
bool ReadAviHeaders(FILE* f, AviFacts* facts);

}  // namespace qv::avi

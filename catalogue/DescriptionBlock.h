// The description block of a file entry: an 8-byte header, an information record
// by kind, then the kind's data.
//
// Header:
// OFFSET | WIDTH | FIELD     | MEANING
//      0 |     4 | info size | kind 1: distance from the header's end to the text data
//      4 |     4 | kind      | 1 text, 2 picture, 4 video; anything else: no description
//
// Kind 1 (text information, 12 bytes): u32 text length, 8 bytes not interpreted; the
// text follows as chunked storage from header end + info size to the block's end.
//
// Kind 2 (picture information, 72 bytes):
// OFFSET | WIDTH | FIELD
//      0 |     4 | payload: thumbnail bits / 8 * height * width + trailing text length
//      4 |     4 | thumbnail width
//      8 |     4 | thumbnail height
//     12 |     4 | thumbnail bits per pixel
//     16 |    32 | format name, zero-terminated (may fill the field)
//     48 |     4 | picture width
//     52 |     4 | picture height
//     56 |     4 | picture bits per pixel
//     60 |     4 | not interpreted
//     64 |     4 | number of colours
//     68 |     4 | flags: bit 0 rows top-down; bit 1 text after the information line;
//        |       |        bit 2 text before it
//
// Kind 4 (video information, 104 bytes):
// OFFSET | WIDTH | FIELD
//      0 |     4 | payload, as for pictures
//      4 |     4 | thumbnail (strip) width
//      8 |     4 | thumbnail height
//     12 |     4 | thumbnail bits per pixel
//     16 |    11 | video format name, zero-terminated
//     27 |    21 | audio format name, zero-terminated
//     48 |     4 | video width
//     52 |     4 | video height
//     56 |     8 | frames per second, IEEE double
//     64 |     4 | number of frames
//     68 |     4 | not interpreted
//     72 |     8 | duration, 100-nanosecond units (signed)
//     80 |     4 | audio channels (2 stereo, else mono)
//     84 |     4 | audio sample rate, Hz
//     88 |     4 | audio bits per sample
//     92 |     4 | audio samples; 0xFFFFFFFF: no audio information
//     96 |     4 | flags: bits 1 and 2 as for pictures (strips are always top-down)
//    100 |     4 | not interpreted
//
// For kinds 2 and 4 a JPEG stream follows the information when the thumbnail width,
// height and bits are all nonzero; with flag bit 1 or 2 the last t bytes of the block
// are a text, t = payload - bits / 8 * height * width.
#pragma once

#include <cstdint>
#include <string>

class CCatalogueFile;

enum DescriptionKind : uint32_t { kDescText = 1, kDescPicture = 2, kDescVideo = 4 };

constexpr uint32_t kDescHeaderSize = 8;
constexpr uint32_t kTextInfoSize = 12;
constexpr uint32_t kPictureInfoSize = 72;
constexpr uint32_t kVideoInfoSize = 104;

constexpr uint32_t kFlagTopDown = 1;
constexpr uint32_t kFlagTextAfter = 2;
constexpr uint32_t kFlagTextBefore = 4;
constexpr uint32_t kNoAudioInfo = 0xFFFFFFFF;

struct DescriptionHeader {
  uint32_t infoSize = 0;
  uint32_t kind = 0;
};

// The fields that pictures and videos share, and the rest of each.
struct MediaInfo {
  uint32_t kind = 0;
  uint32_t payload = 0;
  uint32_t thumbWidth = 0;
  uint32_t thumbHeight = 0;
  uint32_t thumbBits = 0;
  uint32_t flags = 0;
  // Picture.
  std::string formatName;
  uint32_t pictureWidth = 0, pictureHeight = 0, pictureBits = 0, colours = 0;
  // Video.
  std::string videoFormat, audioFormat;
  uint32_t videoWidth = 0, videoHeight = 0, frames = 0;
  double fps = 0;
  int64_t duration = 0;
  uint32_t channels = 0, sampleRate = 0, audioBits = 0, samples = 0;

  uint32_t InfoSize() const { return kind == kDescVideo ? kVideoInfoSize : kPictureInfoSize; }
  bool HasThumbnail() const { return thumbWidth && thumbHeight && thumbBits; }
  bool HasTrailingText() const { return (flags & (kFlagTextAfter | kFlagTextBefore)) != 0; }
  // Raw pixel bytes counted by the payload (bits / 8 first, in whole numbers).
  uint64_t PixelBytes() const { return uint64_t(thumbBits / 8) * thumbHeight * thumbWidth; }
  bool TopDown() const { return kind == kDescVideo || (flags & kFlagTopDown); }
};

bool ReadDescriptionHeader(CCatalogueFile& file, DescriptionHeader* header);
// Reads the 72- or 104-byte information of `kind` at the current position.
bool ReadMediaInfo(CCatalogueFile& file, uint32_t kind, MediaInfo* info);
// Parses an information record from memory (`size` bytes); false when too short.
bool ParseMediaInfo(const uint8_t* raw, size_t size, uint32_t kind, MediaInfo* info);

// Saves the file position and puts it back when the scope ends.
class CPositionKeeper {
 public:
  explicit CPositionKeeper(CCatalogueFile& file);
  ~CPositionKeeper();
  CPositionKeeper(const CPositionKeeper&) = delete;
  CPositionKeeper& operator=(const CPositionKeeper&) = delete;

 private:
  CCatalogueFile& m_file;
  int64_t m_position;
};

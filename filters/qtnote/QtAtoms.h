// Our own reader of QuickTime movie atoms: what qtnote needs of the movie header, its
// tracks and its user data, read before FFmpeg decodes any frame.
//
// Atom layout (big-endian):
//   OFFSET | WIDTH | FIELD
//   0      | u32   | size of the atom with its header; 1: a u64 size follows the type;
//          |       | 0: the atom runs to the end of its parent (or the file)
//   4      | 4     | type ("moov", "trak", "udta", "\xA9nam", ...)
//   8/16   |       | payload
// Read here: moov/mvhd (time scale, duration), each moov/trak's tkhd (track ID, 16.16
// width and height), mdia/mdhd (media time scale, duration) and mdia/minf/stbl/stsz
// (sample count), and moov/udta. A compressed movie ("cmov": "dcom" "zlib", "cmvd" with
// the inflated size and the zlib stream) is inflated, up to kMaxMovieBytes. Sizes are
// untrusted: an atom never reaches past its parent, nesting stops at kMaxDepth, and a
// sample count is clipped to the entries its atom holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qv::qt {

constexpr size_t kMaxMovieBytes = size_t(64) << 20;  // a "moov" read or inflated
constexpr int kMaxDepth = 16;

struct QtTrack {
  uint32_t id = 0;
  uint32_t width = 0;  // integer part of the 16.16 value
  uint32_t height = 0;
  uint32_t samples = 0;
  uint32_t mediaTimeScale = 0;
  uint64_t mediaDuration = 0;
};

struct QtMovie {
  uint32_t timeScale = 0;
  uint64_t duration = 0;
  std::vector<QtTrack> tracks;
  // The user-data text without its NUL: CR LF and the text of each item present, in
  // the order of kUserDataCodes, in the ANSI code page.
  std::string userData;
};

// The 34 user-data items collected, in order.
extern const char* const kUserDataCodes[34];

// Reads the movie of the file open as `f`. False when the file has no "moov" atom (or
// one that cannot be read within the caps).
bool ReadQtMovie(FILE* f, QtMovie* movie);
// The same from a movie's atoms in memory (the bytes of a file).
bool ReadQtMovieBytes(const uint8_t* data, size_t size, QtMovie* movie);

// The track the preview comes from: among the tracks with a width and height, the one
// with the most samples; without any, among the others. The first wins a tie; -1 when
// there are no tracks.
int ChooseTrack(const QtMovie& movie);

// A text of a user-data item converted to the code page: Mac Roman below language
// 0x400, else UTF-8 (UTF-16 after a byte-order mark).
std::string UserDataText(const uint8_t* text, size_t size, uint16_t language);

}  // namespace qv::qt

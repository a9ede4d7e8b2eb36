// The text chunks of a TwinVQ (.vqf) file header.
//
// The file begins with "TWIN". Chunks follow, each with an 8-byte header:
//   OFFSET | WIDTH | FIELD
//   0      | 4     | identifier ("NAME", "AUTH", ..., "DATA" where the audio starts)
//   4      | u32   | size of the data that follows, big-endian
// The scan starts right after the magic and reads a header at every position: a known
// text chunk of at most 8192 bytes is read and the scan goes on after its data; at any
// other position (the version field, unknown chunks, a text chunk that is too long)
// it moves on by one byte. It ends at "DATA" or at the end of the file, and gives up
// when no known chunk has been read in the first 64000 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qv::vqf {

constexpr size_t kVqfRowCount = 20;
constexpr uint32_t kMaxTextChunk = 8192;
constexpr uint64_t kGiveUpOffset = 64000;

struct VqfRow {
  const char* id;      // chunk identifier
  uint32_t label;      // string-table entry of the detail line, 0: "ID: text"
};

// The rows in display order: NAME, AUTH, ALBM, TRAC, YEAR, COMT, "(c) ", FILE, then the
// twelve chunks shown by their identifier.
extern const std::array<VqfRow, kVqfRowCount> kVqfRows;

struct VqfTexts {
  std::array<std::string, kVqfRowCount> texts;  // by row, empty when the chunk is absent
};

// False when the file does not begin with "TWIN", no known chunk lies within the first
// 64000 bytes (or in the whole file), or a chunk's text cannot be read.
bool ReadVqfChunks(FILE* f, VqfTexts* out);

}  // namespace qv::vqf

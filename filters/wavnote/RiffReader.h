// Our own reader of RIFF files: the top-level chunk and the chunks inside it.
//
// Chunk layout:
//   OFFSET | WIDTH | FIELD
//   0      | 4     | identifier (four characters, e.g. "RIFF", "fmt ", "data")
//   4      | u32   | size of the data that follows, little-endian
//   8      | size  | data, followed by a pad byte when size is odd
// A "RIFF" chunk's data begins with a 4-character form type ("WAVE").
// Sizes are untrusted: a chunk is only ever searched for inside its parent and inside
// the file, and nothing is allocated from a size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace qv::wav {

struct RiffChunk {
  char id[5] = {};
  uint32_t size = 0;       // as stored
  uint64_t dataOffset = 0;  // where the chunk's data begins
};

class CRiffReader {
 public:
  explicit CRiffReader(FILE* f);

  // Descends into the top-level chunk: it must be "RIFF" with form type `form`.
  bool DescendRiff(const char* form);
  // Finds the first chunk `id` inside the RIFF data, from its start (after the form
  // type), and leaves the file at that chunk's data.
  std::optional<RiffChunk> FindChunk(const char* id);
  // Reads `size` bytes at the current position; false when the file has fewer.
  bool Read(void* buffer, size_t size);

  const RiffChunk& Riff() const { return m_riff; }

 private:
  FILE* m_file;
  uint64_t m_fileSize = 0;
  RiffChunk m_riff;
  uint64_t m_riffEnd = 0;  // end of the RIFF data, clipped to the file
};

}  // namespace qv::wav

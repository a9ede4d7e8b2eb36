// Our own reader of RIFF files (WAVE, AVI): the top-level chunk, the chunks inside it
// and inside its LIST chunks.
//
// Chunk layout:
//   OFFSET | WIDTH | FIELD
//   0      | 4     | identifier (four characters, e.g. "RIFF", "LIST", "fmt ", "data")
//   4      | u32   | size of the data that follows, little-endian
//   8      | size  | data, followed by a pad byte when size is odd
// A "RIFF" or "LIST" chunk's data begins with a 4-character type ("WAVE", "AVI ",
// "hdrl", "strl", "odml").
// Sizes are untrusted: a chunk's end is clipped to its parent's end (and the RIFF's to
// the file's), chunks are only searched for inside their parent, and nothing is
// allocated from a size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace qv::filter {

struct RiffChunk {
  char id[5] = {};
  char listType[5] = {};    // "RIFF" and "LIST" chunks: their type, else empty
  uint32_t size = 0;        // as stored
  uint64_t dataOffset = 0;  // where the chunk's data begins
  uint64_t end = 0;         // end of its data, clipped to the parent (and the file)

  // Where the chunks inside a RIFF or LIST begin (after the type).
  uint64_t ChildrenOffset() const { return dataOffset + (listType[0] ? 4 : 0); }
  // The bytes of data inside the clipped end.
  uint64_t Available() const { return end > dataOffset ? end - dataOffset : 0; }
};

class CRiffReader {
 public:
  // Most children listed by Children (a damaged file may claim many tiny chunks).
  static constexpr size_t kMaxChildren = 4096;

  explicit CRiffReader(FILE* f);

  // Descends into the top-level chunk: it must be "RIFF" with form type `form`.
  bool DescendRiff(const char* form);
  // Finds the first chunk `id` inside the RIFF data, from its start (after the form
  // type), and leaves the file at that chunk's data.
  std::optional<RiffChunk> FindChunk(const char* id);
  // The chunks directly inside `parent` (the RIFF or a LIST), in file order, at most
  // kMaxChildren; a "LIST" child carries its type.
  std::vector<RiffChunk> Children(const RiffChunk& parent);
  // The first child of `parent` named `id` (and, for "LIST", of type `listType`).
  std::optional<RiffChunk> FindChild(const RiffChunk& parent, const char* id,
                                     const char* listType = nullptr);
  // Reads `size` bytes at the current position; false when the file has fewer.
  bool Read(void* buffer, size_t size);
  // Reads up to `size` bytes of `chunk`'s data (no more than its clipped end holds);
  // returns how many were read.
  size_t ReadData(const RiffChunk& chunk, void* buffer, size_t size);

  const RiffChunk& Riff() const { return m_riff; }

 private:
  bool ReadHeaderAt(uint64_t pos, uint64_t parentEnd, RiffChunk* chunk);

  FILE* m_file;
  uint64_t m_fileSize = 0;
  RiffChunk m_riff;
};

}  // namespace qv::filter

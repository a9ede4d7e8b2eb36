/*
 * Walks the chunk headers of a RIFF file from an open FILE. ReadHeaderAt is the one place that
 * seeks, reads a header, clips the chunk's end to its parent's end and reads the type of a RIFF or
 * LIST chunk. DescendRiff fills m_riff from offset 0, clipped to the file size taken at
 * construction. FindChunk, Children and FindChild then step from header to header inside a parent.
 * Every call moves the shared file position, so Read must follow FindChunk directly.
 */
#include "filters/common/RiffReader.h"

#include <algorithm>
#include <cstring>

#include "filters/common/FilterFile.h"

namespace qv::filter {
namespace {

constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kTypeSize = 4;

// Both ids carry a 4-byte type after the header; ids compare as strings because RiffChunk{} zeroes
// the fifth byte before the 4 bytes are copied in.
bool IsList(const char* id) { return std::strcmp(id, "LIST") == 0 || std::strcmp(id, "RIFF") == 0; }

}  // namespace

// A size that cannot be told gives 0, so no header fits at offset 0 and DescendRiff returns false.
CRiffReader::CRiffReader(FILE* f) : m_file(f) { m_fileSize = FileSize(f).value_or(0); }

bool CRiffReader::ReadHeaderAt(uint64_t pos, uint64_t parentEnd, RiffChunk* chunk) {
  uint8_t header[kChunkHeaderSize];
  // The first test keeps the subtraction from wrapping when a padded step lands past the parent's
  // end.
  if (pos > parentEnd || parentEnd - pos < kChunkHeaderSize) return false;
  if (std::fseek(m_file, long(pos), SEEK_SET) != 0 || !ReadExact(m_file, header, sizeof header))
    return false;
  *chunk = RiffChunk{};
  std::memcpy(chunk->id, header, 4);
  chunk->size = LoadLe32(header + 4);
  chunk->dataOffset = pos + kChunkHeaderSize;
  // Example: a chunk at 12 with size 1000 inside a parent ending at 100 gets dataOffset 20 and end
  // 100, so Available is 80.
  chunk->end = std::min<uint64_t>(chunk->dataOffset + chunk->size, parentEnd);
  // The type follows the header directly, so no seek is needed; it is read only when the clipped
  // data holds 4 bytes, else listType stays empty and ChildrenOffset adds nothing.
  if (IsList(chunk->id) && chunk->Available() >= kTypeSize) {
    if (!ReadExact(m_file, chunk->listType, kTypeSize)) return false;
  }
  return true;
}

bool CRiffReader::DescendRiff(const char* form) {
  if (!ReadHeaderAt(0, m_fileSize, &m_riff) || std::strcmp(m_riff.id, "RIFF") != 0) return false;
  return std::memcmp(m_riff.listType, form, kTypeSize) == 0;
}

std::vector<RiffChunk> CRiffReader::Children(const RiffChunk& parent) {
  std::vector<RiffChunk> children;
  uint64_t pos = parent.ChildrenOffset();
  // Every step moves on by at least a chunk header, so the loop ends at the parent's end.
  RiffChunk chunk;
  while (children.size() < kMaxChildren && ReadHeaderAt(pos, parent.end, &chunk)) {
    children.push_back(chunk);
    // Steps by the stored size plus the pad byte for odd sizes: a chunk at 12 with size 17 puts
    // the next header at 20 + 17 + 1 = 38.
    pos = chunk.dataOffset + uint64_t(chunk.size) + (chunk.size & 1);
  }
  return children;
}

std::optional<RiffChunk> CRiffReader::FindChild(const RiffChunk& parent, const char* id,
                                                const char* listType) {
  uint64_t pos = parent.ChildrenOffset();
  RiffChunk chunk;
  while (ReadHeaderAt(pos, parent.end, &chunk)) {
    if (std::strcmp(chunk.id, id) == 0 &&
        (!listType || std::memcmp(chunk.listType, listType, kTypeSize) == 0)) {
      return chunk;
    }
    pos = chunk.dataOffset + uint64_t(chunk.size) + (chunk.size & 1);
  }
  return std::nullopt;
}

std::optional<RiffChunk> CRiffReader::FindChunk(const char* id) {
  std::optional<RiffChunk> chunk = FindChild(m_riff, id);
  // A found chunk whose data offset cannot be sought to counts as not found.
  if (chunk && std::fseek(m_file, long(chunk->dataOffset), SEEK_SET) != 0) return std::nullopt;
  return chunk;
}

bool CRiffReader::Read(void* buffer, size_t size) { return ReadExact(m_file, buffer, size); }

size_t CRiffReader::ReadData(const RiffChunk& chunk, void* buffer, size_t size) {
  // Reads no more than the clipped end holds and returns fread's count, which may be short at the
  // end of the file.
  size_t n = size_t(std::min<uint64_t>(size, chunk.Available()));
  if (n == 0 || std::fseek(m_file, long(chunk.dataOffset), SEEK_SET) != 0) return 0;
  return std::fread(buffer, 1, n, m_file);
}

}  // namespace qv::filter

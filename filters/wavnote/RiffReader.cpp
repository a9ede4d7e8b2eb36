/*
 * Walks RIFF chunk headers with plain seeks and reads on a FILE it does not own. DescendRiff must
 * run first: it reads the top-level header at offset 0 and sets m_riffEnd, which bounds every
 * later FindChunk. FindChunk restarts from the first inner chunk on each call and leaves the file
 * at the found chunk's data, where Read continues.
 */
#include "filters/wavnote/RiffReader.h"

#include <cstring>

#include "filters/common/FilterFile.h"

namespace qv::wav {
namespace {

constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kFormTypeSize = 4;

bool ReadHeaderAt(FILE* f, uint64_t pos, RiffChunk* chunk) {
  uint8_t header[kChunkHeaderSize];
  if (std::fseek(f, long(pos), SEEK_SET) != 0 || !qv::filter::ReadExact(f, header, sizeof header))
    return false;
  std::memcpy(chunk->id, header, 4);
  chunk->id[4] = '\0';
  chunk->size = qv::filter::LoadLe32(header + 4);
  chunk->dataOffset = pos + kChunkHeaderSize;
  return true;
}

}  // namespace

CRiffReader::CRiffReader(FILE* f) : m_file(f) {
  // An unknown size becomes 0, which clips m_riffEnd to 0 so that FindChunk finds nothing.
  m_fileSize = qv::filter::FileSize(f).value_or(0);
}

bool CRiffReader::DescendRiff(const char* form) {
  if (!ReadHeaderAt(m_file, 0, &m_riff) || std::strcmp(m_riff.id, "RIFF") != 0) return false;
  char type[kFormTypeSize];
  if (!Read(type, sizeof type) || std::memcmp(type, form, kFormTypeSize) != 0) return false;
  uint64_t end = m_riff.dataOffset + m_riff.size;
  // For example, a RIFF size of 1000 in a 500-byte file gives an end of 1008, clipped to 500.
  m_riffEnd = end < m_fileSize ? end : m_fileSize;
  return true;
}

std::optional<RiffChunk> CRiffReader::FindChunk(const char* id) {
  uint64_t pos = m_riff.dataOffset + kFormTypeSize;
  // Every step moves on by at least a chunk header, so the loop ends at the RIFF end.
  while (pos < m_riffEnd && m_riffEnd - pos >= kChunkHeaderSize) {
    RiffChunk chunk;
    if (!ReadHeaderAt(m_file, pos, &chunk)) return std::nullopt;
    if (std::strcmp(chunk.id, id) == 0) return chunk;
    // Odd sizes skip the pad byte: a chunk of size 5 with data at offset 20 moves the scan to 26.
    pos = chunk.dataOffset + chunk.size + (chunk.size & 1);
  }
  return std::nullopt;
}

bool CRiffReader::Read(void* buffer, size_t size) {
  return qv::filter::ReadExact(m_file, buffer, size);
}

}  // namespace qv::wav

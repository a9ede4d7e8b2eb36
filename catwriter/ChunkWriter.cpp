/*
 * Appends chunks to one growing byte buffer, and each method returns the writer so calls chain.
 * Every chunk goes through Raw, which writes four words before the data: the compressed flag, a
 * zero, the unpacked size and the packed size.
 */
#include "catwriter/ChunkWriter.h"

#include <algorithm>

#include "catwriter/ByteWriter.h"

namespace qv {

ChunkWriter& ChunkWriter::Raw(uint32_t compressed, uint32_t unpacked, uint32_t packed,
                              const std::vector<uint8_t>& data) {
  ByteWriter w;
  w.U32(compressed).U32(0).U32(unpacked).U32(packed).Raw(data);
  m_bytes.insert(m_bytes.end(), w.Bytes().begin(), w.Bytes().end());
  return *this;
}

ChunkWriter& ChunkWriter::Stored(const std::vector<uint8_t>& data) {
  return Raw(0, uint32_t(data.size()), 0, data);
}

ChunkWriter& ChunkWriter::StoredInChunks(const std::vector<uint8_t>& data, uint32_t chunkSize) {
  // Empty data or a zero chunk size gives a single stored chunk; this also stops a zero step from
  // looping forever. For example, 10 bytes with chunkSize 4 give chunks of 4, 4 and 2 bytes.
  if (data.empty() || chunkSize == 0) return Stored(data);
  for (size_t at = 0; at < data.size(); at += chunkSize) {
    size_t n = std::min<size_t>(chunkSize, data.size() - at);
    Stored(std::vector<uint8_t>(data.begin() + long(at), data.begin() + long(at + n)));
  }
  return *this;
}

ChunkWriter& ChunkWriter::Compressed(const std::vector<uint8_t>& lh5, uint32_t unpacked) {
  return Raw(1, unpacked, uint32_t(lh5.size()), lh5);
}

}  // namespace qv

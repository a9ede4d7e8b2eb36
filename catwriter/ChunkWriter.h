// ChunkWriter: chunked regions (stored file contents, description texts) for the
// catalogue writer. See catalogue/Chunked.h for the layout.
#pragma once

#include <cstdint>
#include <vector>

namespace qv {

class ChunkWriter {
 public:
  // A stored chunk holding `data`.
  ChunkWriter& Stored(const std::vector<uint8_t>& data);
  // `data` as stored chunks of at most `chunkSize` bytes each (one empty chunk for no data).
  ChunkWriter& StoredInChunks(const std::vector<uint8_t>& data, uint32_t chunkSize);
  // A compressed chunk from lh5 bytes that decode to `unpacked` bytes.
  ChunkWriter& Compressed(const std::vector<uint8_t>& lh5, uint32_t unpacked);
  // A header with any field values followed by `data` (damaged-region fixtures).
  ChunkWriter& Raw(uint32_t compressed, uint32_t unpacked, uint32_t packed,
                   const std::vector<uint8_t>& data);

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  std::vector<uint8_t> Take() { return std::move(m_bytes); }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace qv

// ByteWriter: builds little-endian byte blobs for catalogue writers and fixtures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class ByteWriter {
 public:
  ByteWriter() = default;
  // Positions reported by Position() start at `origin` (the catalogue position of
  // the blob's first byte), so that records can point into themselves.
  explicit ByteWriter(uint32_t origin) : m_origin(origin) {}

  ByteWriter& U8(uint8_t v);
  ByteWriter& U16(uint16_t v);
  ByteWriter& U32(uint32_t v);
  ByteWriter& U64(uint64_t v);
  ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  // A counted string: 2-byte length, then the bytes (at most 65535 kept).
  ByteWriter& Counted(std::string_view ansi);
  ByteWriter& Raw(const void* data, size_t size);
  ByteWriter& Raw(const std::vector<uint8_t>& bytes) { return Raw(bytes.data(), bytes.size()); }
  ByteWriter& Raw(std::string_view bytes) { return Raw(bytes.data(), bytes.size()); }
  ByteWriter& Fill(size_t count, uint8_t value = 0);

  // Overwrites 4 bytes at blob offset `offset` (not a catalogue position); false when
  // they do not lie inside the blob.
  bool PatchU32(size_t offset, uint32_t v);
  bool PatchU16(size_t offset, uint16_t v);

  size_t Size() const { return m_bytes.size(); }
  // Catalogue position of the next byte written.
  uint32_t Position() const { return m_origin + static_cast<uint32_t>(m_bytes.size()); }
  uint32_t Origin() const { return m_origin; }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  std::vector<uint8_t> Take() { return std::move(m_bytes); }

 private:
  uint32_t m_origin = 0;
  std::vector<uint8_t> m_bytes;
};

// Overwrites 4 little-endian bytes at `offset` of `bytes`; false when out of range.
bool PatchU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t v);

}  // namespace qv

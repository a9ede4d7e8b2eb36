/*
 * Appends little-endian integers, counted strings and raw bytes to a growing vector. It overwrites
 * 2 or 4 bytes in place only when they lie wholly inside it.
 */
#include "catwriter/ByteWriter.h"

#include <cstring>

#include "platform/LeBytes.h"

namespace qv {

ByteWriter& ByteWriter::U8(uint8_t v) {
  m_bytes.push_back(v);
  return *this;
}

ByteWriter& ByteWriter::U16(uint16_t v) {
  m_bytes.push_back(uint8_t(v));
  m_bytes.push_back(uint8_t(v >> 8));
  return *this;
}

ByteWriter& ByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(v >> (8 * i)));
  return *this;
}

ByteWriter& ByteWriter::U64(uint64_t v) {
  for (int i = 0; i < 8; ++i) m_bytes.push_back(uint8_t(v >> (8 * i)));
  return *this;
}

ByteWriter& ByteWriter::Counted(std::string_view ansi) {
  // Longer strings are cut: a 70,000-byte string stores length 0xFFFF and its first 65535 bytes.
  size_t n = ansi.size() > 0xFFFF ? 0xFFFF : ansi.size();
  U16(static_cast<uint16_t>(n));
  return Raw(ansi.data(), n);
}

ByteWriter& ByteWriter::Raw(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), p, p + size);
  return *this;
}

ByteWriter& ByteWriter::Fill(size_t count, uint8_t value) {
  m_bytes.insert(m_bytes.end(), count, value);
  return *this;
}

bool ByteWriter::PatchU32(size_t offset, uint32_t v) { return qv::PatchU32(m_bytes, offset, v); }

bool ByteWriter::PatchU16(size_t offset, uint16_t v) {
  // Testing offset > size first keeps size - offset from wrapping. An offset of size - 1 fails
  // because only one byte remains there.
  if (offset > m_bytes.size() || m_bytes.size() - offset < 2) return false;
  m_bytes[offset] = uint8_t(v);
  m_bytes[offset + 1] = uint8_t(v >> 8);
  return true;
}

bool PatchU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t v) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return false;
  StoreLe32(bytes.data() + offset, v);
  return true;
}

}  // namespace qv

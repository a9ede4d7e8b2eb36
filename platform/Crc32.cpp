#include "platform/Crc32.h"

#include <zlib.h>

#include <algorithm>

namespace qv {

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
  // zlib takes the length as uInt: feed larger blocks in pieces.
  const auto* p = static_cast<const Bytef*>(data);
  uLong value = crc;
  while (size > 0) {
    const size_t part = std::min<size_t>(size, 1u << 30);
    value = crc32(value, p, static_cast<uInt>(part));
    p += part;
    size -= part;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace qv

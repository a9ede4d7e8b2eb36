// CRC-32 (reflected polynomial 0xEDB88320, initial value 0xFFFFFFFF, final value
// inverted), the checksum of zip, gzip and PNG; zlib's crc32() does the work.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

// Continues `crc` (0 to start) over `size` bytes; the result is the finished checksum of
// everything passed so far, so it can be fed back in for the next chunk.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

}  // namespace qv

// RAII for the files a filter reads, and the few reads every reader needs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "platform/LeBytes.h"

namespace qv::filter {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Opens `path` read-only in binary mode; null on failure.
inline FilePtr OpenForReading(const char* path) {
  return FilePtr(path ? std::fopen(path, "rb") : nullptr);
}

// The size of an open file (its position is put back); nullopt when it cannot be told.
inline std::optional<uint64_t> FileSize(FILE* f) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return std::nullopt;
  long end = std::ftell(f);
  if (std::fseek(f, here, SEEK_SET) != 0 || end < 0) return std::nullopt;
  return uint64_t(end);
}

// True only when all `size` bytes were read.
inline bool ReadExact(FILE* f, void* buffer, size_t size) {
  return std::fread(buffer, 1, size, f) == size;
}

// All bytes of the file at `path`; false when it cannot be read or holds more than
// `maxBytes`.
inline bool ReadFileBytes(const char* path, uint64_t maxBytes, std::vector<uint8_t>* bytes) {
  FilePtr file = OpenForReading(path);
  if (!file) return false;
  std::optional<uint64_t> size = FileSize(file.get());
  if (!size || *size > maxBytes) return false;
  bytes->resize(size_t(*size));
  return ReadExact(file.get(), bytes->data(), bytes->size());
}

using qv::LoadLe16;
using qv::LoadLe32;
using qv::LoadLe64;
inline uint16_t LoadBe16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t LoadBe32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint64_t LoadBe64(const uint8_t* p) { return uint64_t(LoadBe32(p)) << 32 | LoadBe32(p + 4); }

}  // namespace qv::filter

// The fuzz input as a file: an in-memory file reached through /proc, so the readers
// see a real stdio stream without touching the disk; or a file of the fuzzer's own
// temporary folder, for readers that open a path themselves.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue/CCatalogueFile.h"

inline bool OpenFuzzInput(const uint8_t* data, size_t size, CCatalogueFile* file) {
  static int fd = memfd_create("qvfuzz", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0) return false;
  if (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)) return false;
  return file->Open("/proc/self/fd/" + std::to_string(fd), 4);
}

// A temporary folder of this fuzzer process (made on first use).
inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qvfuzzXXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

inline bool WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Aborts (a finding) when a property of the fuzzed code does not hold.
inline void FuzzCheck(bool condition) {
  if (!condition) std::abort();
}

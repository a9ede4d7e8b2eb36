// The fuzz input as a catalogue file: an in-memory file reached through /proc, so the
// readers see a real stdio stream without touching the disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "catalogue/CCatalogueFile.h"

inline bool OpenFuzzInput(const uint8_t* data, size_t size, CCatalogueFile* file) {
  static int fd = memfd_create("qvfuzz", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0) return false;
  if (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)) return false;
  return file->Open("/proc/self/fd/" + std::to_string(fd), 4);
}

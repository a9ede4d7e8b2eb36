#include "platform/HugeRegion.h"

#include <sys/mman.h>

#include <cstdint>

namespace qv {

char* MapHugeRegion() {
  // Huge pages are only granted to aligned ranges: twice the size is mapped and the
  // ends are cut off.
  void* raw = mmap(nullptr, 2 * kHugeRegionBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugeRegionBytes - 1) & ~uintptr_t(kHugeRegionBytes - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (const uintptr_t tail = start + 2 * kHugeRegionBytes - (aligned + kHugeRegionBytes); tail > 0)
    munmap(reinterpret_cast<void*>(aligned + kHugeRegionBytes), tail);
  char* base = reinterpret_cast<char*>(aligned);
  madvise(base, kHugeRegionBytes, MADV_HUGEPAGE);  // a hint: without it, small pages
  return base;
}

void UnmapHugeRegion(char* base) { munmap(base, kHugeRegionBytes); }

}  // namespace qv

#include "search/RowBlockPool.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "platform/HugeRegion.h"

namespace qv {
namespace {

constexpr size_t kRegionBytes = kHugeRegionBytes;
constexpr uint32_t kBlocksPerRegion = uint32_t(kRegionBytes / kRowBlockBytes);
constexpr uint32_t kFullRegion = (uint32_t(1) << kBlocksPerRegion) - 1;
static_assert(kRegionBytes % kRowBlockBytes == 0 && kBlocksPerRegion <= 31);
// Empty regions kept mapped (96 MiB: the rows and texts of a million-row list).
constexpr size_t kKeptRegions = 48;

struct Region {
  char* base = nullptr;
  uint32_t used = 0;  // bit b: block b is handed out
};

// Blocks not handed out are poisoned for AddressSanitizer builds (no-op otherwise).
char* MapRegion() {
  char* base = MapHugeRegion();
  if (base != nullptr) ASAN_POISON_MEMORY_REGION(base, kRegionBytes);
  return base;
}

void UnmapRegion(char* base) {
  ASAN_UNPOISON_MEMORY_REGION(base, kRegionBytes);  // the range may be mapped again
  UnmapHugeRegion(base);
}

class CRowBlockPool {
 public:
  void* Allocate() {
    std::lock_guard guard(m_mutex);
    Region* region = nullptr;
    for (Region& r : m_regions)
      if (r.used != kFullRegion) {
        region = &r;
        break;
      }
    if (region == nullptr) {
      try {
        m_regions.reserve(m_regions.size() + 1);
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
      char* base = MapRegion();
      if (base == nullptr) return nullptr;
      region = &m_regions.emplace_back(Region{base, 0});
    }
    uint32_t b = 0;
    while (region->used & (uint32_t(1) << b)) ++b;
    region->used |= uint32_t(1) << b;
    char* block = region->base + size_t(b) * kRowBlockBytes;
    ASAN_UNPOISON_MEMORY_REGION(block, kRowBlockBytes);
    return block;
  }

  void Free(void* block) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    char* base = reinterpret_cast<char*>(at & ~uintptr_t(kRegionBytes - 1));
    const uint32_t bit = uint32_t(1) << ((at - reinterpret_cast<uintptr_t>(base)) / kRowBlockBytes);
    std::lock_guard guard(m_mutex);
    size_t index = 0;
    while (index < m_regions.size() && m_regions[index].base != base) ++index;
    if (index == m_regions.size() || (m_regions[index].used & bit) == 0) std::abort();  // not ours
    ASAN_POISON_MEMORY_REGION(block, kRowBlockBytes);
    if ((m_regions[index].used &= ~bit) != 0) return;
    size_t empty = 0;
    for (const Region& r : m_regions) empty += r.used == 0;
    if (empty > kKeptRegions) {
      UnmapRegion(base);
      m_regions.erase(m_regions.begin() + ptrdiff_t(index));
    } else {
      // Kept for the next list: its pages go back to the system only when memory runs
      // short, and until then a new list writes to them without a fault.
      madvise(base, kRegionBytes, MADV_FREE);
    }
  }

  size_t Regions() {
    std::lock_guard guard(m_mutex);
    return m_regions.size();
  }

 private:
  std::mutex m_mutex;
  std::vector<Region> m_regions;
};

// Never destroyed: blocks may be freed by static lists at exit.
CRowBlockPool& Pool() {
  static CRowBlockPool* const pool = new CRowBlockPool;
  return *pool;
}

}  // namespace

void* AllocateRowBlock() { return Pool().Allocate(); }

void FreeRowBlock(void* block) {
  if (block != nullptr) Pool().Free(block);
}

size_t RowBlockRegions() { return Pool().Regions(); }

}  // namespace qv

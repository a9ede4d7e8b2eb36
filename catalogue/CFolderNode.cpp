#include "catalogue/CFolderNode.h"

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <mutex>
#include <new>

#include "platform/HugeRegion.h"

namespace {

// A region of folder nodes: this header at its start, then slots of one node each.
// Regions with a free or an untouched slot are linked; a region whose last node goes is
// given back, unless it is the only one.
struct alignas(64) RegionHeader {
  uint32_t live = 0;     // slots handed out
  uint32_t carved = 0;   // slots handed out at least once (the rest were never touched)
  void* free = nullptr;  // slots given back, linked through their first bytes
  RegionHeader* prev = nullptr;
  RegionHeader* next = nullptr;
};

constexpr size_t kSlotBytes = (sizeof(CFolderNode) + 15) & ~size_t(15);
constexpr uint32_t kSlotsPerRegion =
    uint32_t((qv::kHugeRegionBytes - sizeof(RegionHeader)) / kSlotBytes);

class CFolderNodePool {
 public:
  void* Allocate() {
    std::lock_guard guard(m_mutex);
    RegionHeader* region = m_withRoom;
    if (region == nullptr) {
      char* base = qv::MapHugeRegion();
      if (base == nullptr) return nullptr;
      ASAN_POISON_MEMORY_REGION(base, qv::kHugeRegionBytes);  // slots not handed out
      ASAN_UNPOISON_MEMORY_REGION(base, sizeof(RegionHeader));
      region = new (base) RegionHeader;
      Link(region);
      ++m_regions;
    }
    void* slot = nullptr;
    if (region->free != nullptr) {
      slot = region->free;
      ASAN_UNPOISON_MEMORY_REGION(slot, kSlotBytes);
      region->free = *static_cast<void**>(slot);
    } else {
      slot = reinterpret_cast<char*>(region) + sizeof(RegionHeader) + region->carved++ * kSlotBytes;
      ASAN_UNPOISON_MEMORY_REGION(slot, kSlotBytes);
    }
    ++region->live;
    if (Full(*region)) Unlink(region);
    return slot;
  }

  void Release(void* slot) {
    auto* region = reinterpret_cast<RegionHeader*>(reinterpret_cast<uintptr_t>(slot) &
                                                   ~uintptr_t(qv::kHugeRegionBytes - 1));
    std::lock_guard guard(m_mutex);
    const bool wasFull = Full(*region);
    *static_cast<void**>(slot) = region->free;
    region->free = slot;
    ASAN_POISON_MEMORY_REGION(slot, kSlotBytes);
    if (wasFull) Link(region);
    if (--region->live == 0 && m_regions > 1) {
      Unlink(region);
      --m_regions;
      ASAN_UNPOISON_MEMORY_REGION(region, qv::kHugeRegionBytes);  // may be mapped again
      qv::UnmapHugeRegion(reinterpret_cast<char*>(region));
    }
  }

 private:
  static bool Full(const RegionHeader& r) {
    return r.free == nullptr && r.carved == kSlotsPerRegion;
  }
  void Link(RegionHeader* r) {
    r->prev = nullptr;
    r->next = m_withRoom;
    if (m_withRoom != nullptr) m_withRoom->prev = r;
    m_withRoom = r;
  }
  void Unlink(RegionHeader* r) {
    (r->prev != nullptr ? r->prev->next : m_withRoom) = r->next;
    if (r->next != nullptr) r->next->prev = r->prev;
    r->prev = r->next = nullptr;
  }

  std::mutex m_mutex;
  RegionHeader* m_withRoom = nullptr;  // the regions with a slot to hand out
  size_t m_regions = 0;
};

// Never destroyed: static trees may free their nodes at exit.
CFolderNodePool& Pool() {
  static CFolderNodePool* const pool = new CFolderNodePool;
  return *pool;
}

}  // namespace

void* CFolderNode::operator new(size_t size) {
  if (size != sizeof(CFolderNode)) return ::operator new(size);  // a derived class
  if (void* slot = Pool().Allocate()) return slot;
  throw std::bad_alloc();
}

void CFolderNode::operator delete(void* p, size_t size) noexcept {
  if (p == nullptr) return;
  if (size != sizeof(CFolderNode)) {
    ::operator delete(p);
    return;
  }
  Pool().Release(p);
}

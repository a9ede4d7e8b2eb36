// Memory for pools in regions of 2 MB at addresses aligned to 2 MB, marked for
// transparent huge pages: where the system grants them, the first touch of a region is
// one page fault instead of 512 (a fault of a small page costs microseconds, on some
// virtual machines fifteen).
#pragma once

#include <cstddef>

namespace qv {

constexpr size_t kHugeRegionBytes = size_t(2) << 20;

// A region of kHugeRegionBytes aligned to kHugeRegionBytes; nullptr when the system
// has no memory for it.
char* MapHugeRegion();
void UnmapHugeRegion(char* base);

}  // namespace qv

// The row block pool: blocks are distinct and aligned, a block freed on another thread
// is handed out again before a region is mapped, and (under AddressSanitizer) a freed
// block cannot be read.
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "search/RowBlockPool.h"

namespace qv::test {
namespace {

std::vector<void*> TakeBlocks(size_t count) {
  std::vector<void*> blocks;
  for (size_t i = 0; i < count; ++i) {
    void* block = AllocateRowBlock();
    if (block == nullptr) break;
    std::memset(block, int(i + 1), kRowBlockBytes);
    blocks.push_back(block);
  }
  return blocks;
}

TEST(RowBlockPoolTest, FreedBlocksAreHandedOutAgain) {
  constexpr size_t kCount = 20;  // more than two regions of 2 MiB
  std::vector<void*> blocks = TakeBlocks(kCount);
  ASSERT_EQ(blocks.size(), kCount);
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), kCount);
  for (size_t i = 0; i < kCount; ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 64, 0u);
    // Written whole one after another: no block overlaps the next one taken.
    const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
    EXPECT_EQ(bytes[0], i + 1);
    EXPECT_EQ(bytes[kRowBlockBytes - 1], i + 1);
  }
  const size_t regions = RowBlockRegions();

  // The worker takes blocks, the list's thread frees them.
  std::thread([&blocks] {
    for (void* block : blocks) FreeRowBlock(block);
  }).join();
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(__asan_address_is_poisoned(blocks[0]));
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(blocks[5]) + kRowBlockBytes - 1));
#endif
  EXPECT_LE(RowBlockRegions(), regions);  // emptied regions are kept or given back

  blocks = TakeBlocks(kCount);
  ASSERT_EQ(blocks.size(), kCount);
  EXPECT_EQ(RowBlockRegions(), regions);  // the same regions serve the next list
  for (void* block : blocks) FreeRowBlock(block);
  FreeRowBlock(nullptr);
}

}  // namespace
}  // namespace qv::test

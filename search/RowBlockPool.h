// RowBlockPool: the memory of the result lists' row blocks and text blocks.
//
// A list of a million rows holds 64 MB of row records and some 25 MB of texts, written
// once as the rows are found. Taken from malloc block by block, every 4 KB page of it
// costs a page fault (sixteen thousand per million rows of records alone), which was a
// quarter of a search that lists every entry. The pool maps 2 MiB regions aligned to
// 2 MiB and asks for transparent huge pages on them, so a region costs one fault where
// the kernel grants a huge page, and hands out blocks of kRowBlockBytes carved from them,
// uninitialized.
//
// Blocks are taken on one thread (the search worker) and freed on another (the list's),
// so every call is thread-safe. A freed block is handed out again before a new region
// is mapped. A region whose blocks are all free stays mapped for the next list (up to
// 96 MiB of them: the rows and texts of a million-row list), its pages marked free for
// the kernel to take back when memory runs short; until it does, a new list writes them
// without a fault or a zeroing.
#pragma once

#include <cstddef>

namespace qv {

// Bytes of one block (a divisor of the region's 2 MiB).
constexpr size_t kRowBlockBytes = size_t(256) << 10;

// A block of kRowBlockBytes, aligned to 64 bytes; nullptr when memory ran out.
void* AllocateRowBlock();
// Returns a block that AllocateRowBlock gave; nullptr is ignored.
void FreeRowBlock(void* block);

// Regions mapped now (for tests).
size_t RowBlockRegions();

}  // namespace qv

// The chunk decoder over arbitrary regions: the input is the whole region. Output is
// bounded here, since a valid lh5 stream may legitimately expand a great deal.
#include <vector>

#include "FuzzFile.h"
#include "catalogue/Chunked.h"

namespace {
bool Bounded(size_t length, const uint8_t*, void* context) {
  auto* total = static_cast<size_t*>(context);
  *total += length;
  return *total < (4u << 20);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CCatalogueFile file;
  if (!OpenFuzzInput(data, size, &file)) return 0;
  std::vector<uint8_t> out(100000);
  ReadChunked(file, 0, int64_t(size), out.size(), out.data());
  std::vector<uint8_t> piece(kChunkPiece);
  size_t total = 0;
  ScanChunked(file, 0, int64_t(size), piece.data(), &Bounded, &total);
  return 0;
}

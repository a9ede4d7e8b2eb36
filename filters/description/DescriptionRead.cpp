/*
 * Reads a description file into the result as kind 1 text, cut to DescriptionLength's limit; a
 * maxSize of 0 means no limit but the cap.
 */
#include "filters/description/DescriptionRead.h"

#include <cstdlib>

#include "filters/common/FilterFile.h"
#include "filters/common/FilterResults.h"

namespace qv::filter {

uint64_t DescriptionLength(uint64_t fileSize, uint32_t maxSize) {
  uint64_t n = fileSize;
  if (maxSize != 0 && maxSize < n) n = maxSize;
  // Example: fileSize 5000 with maxSize 4096 gives 4096; with maxSize 0 it gives 5000.
  return n < kMaxDescriptionBytes ? n : kMaxDescriptionBytes;
}

bool ReadDescription(FILE* file, uint32_t maxSize, FilterResult* result) {
  std::optional<uint64_t> size = FileSize(file);
  if (!size) return false;
  const size_t n = size_t(DescriptionLength(*size, maxSize));
  result->kind = kFilterKindText;
  auto* block = static_cast<char*>(std::malloc(n + 1));
  if (!block) return false;
  // The old block is freed only after the new one is allocated, so a failed malloc leaves the data
  // as it was.
  std::free(result->data);
  result->data = block;
  result->length = uint32_t(n + 1);
  // The bytes are kept as they are: no code-page or line-end conversion.
  bool read = n != 0 && ReadExact(file, block, n);
  // A failed or empty read leaves an empty string, and the TextInfo is still attached before false
  // is returned.
  block[read ? n : 0] = '\0';
  if (!AttachTextInfo(result, uint32_t(n + 1))) return false;
  return read;
}

}  // namespace qv::filter

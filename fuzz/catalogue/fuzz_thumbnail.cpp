// The thumbnail decoder over arbitrary description blocks; the first byte chooses
// between a whole block and a bare JPEG stream after a valid 48x32 picture record.
#include <vector>

#include "FuzzFile.h"
#include "catalogue/DescriptionBlock.h"
#include "catalogue/Thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> block;
  if (data[0] & 1) {
    block.assign(data + 1, data + size);
  } else {
    uint8_t head[kDescHeaderSize + kPictureInfoSize] = {72, 0, 0, 0, 2, 0, 0, 0};
    uint8_t* info = head + kDescHeaderSize;
    info[4] = 48, info[8] = 32, info[12] = 24, info[68] = data[0] >> 1 & 1;
    block.assign(head, head + sizeof head);
    block.insert(block.end(), data + 1, data + size);
  }
  CCatalogueFile file;
  if (!OpenFuzzInput(block.data(), block.size(), &file)) return 0;
  CDib dib;
  DecodeThumbnail(file, 0, uint32_t(block.size()), &dib);
  uint32_t w = 0, h = 0;
  ReadThumbnailSizeOf(file, 0, uint32_t(block.size()), &w, &h);
  return 0;
}

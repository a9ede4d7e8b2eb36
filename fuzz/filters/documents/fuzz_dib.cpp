// office's DIB thumbnail decoder.
#include "filters/office/DibPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::office::DibImage image;
  (void)qv::office::DecodeDib(std::span<const uint8_t>(data, size), &image);
  return 0;
}

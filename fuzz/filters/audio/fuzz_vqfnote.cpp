// The VQF chunk scan and the description of vqfnote.
#include "filters/vqfnote/VqfDescribe.h"
#include "fuzz/filters/audio/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = OpenFuzzInput(data, size);
  if (!file) return 0;
  qv::vqf::VqfTexts texts;
  if (qv::vqf::ReadVqfChunks(file.get(), &texts)) (void)qv::vqf::DescribeVqf(texts, false);
  return 0;
}

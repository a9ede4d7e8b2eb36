// The RIFF chunk reader, the format record and the description of wavnote.
#include "filters/wavnote/WavDescribe.h"
#include "fuzz/filters/audio/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = OpenFuzzInput(data, size);
  if (!file) return 0;
  qv::wav::WaveFacts facts;
  if (qv::wav::ReadWave(file.get(), &facts)) (void)qv::wav::DescribeWave(facts, false);
  return 0;
}

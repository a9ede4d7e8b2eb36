// executable's readers: the resource walk of PE and NE files, and the version block
// itself (the input taken as a PE and as an NE block).
#include "filters/executable/ExeDescribe.h"
#include "fuzz/filters/audio/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto file = OpenFuzzInput(data, size)) {
    qv::exe::CVersionBlock block;
    if (block.Read(file.get())) (void)qv::exe::DescribeVersion(block, "f.dll", 0x0405);
  }
  for (bool wide : {true, false}) {
    qv::exe::CVersionBlock block;
    block.Assign(std::vector<uint8_t>(data, data + size), wide);
    (void)qv::exe::DescribeVersion(block, "f.dll", 0x0409);
  }
  return 0;
}

// wmanote's ASF header reader and its description.
#include "filters/wmanote/WmaDescribe.h"
#include "fuzz/filters/audio/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = OpenFuzzInput(data, size);
  if (!file) return 0;
  qv::wma::CAsfHeader header;
  if (header.Read(file.get())) (void)qv::wma::DescribeWma(header, false);
  return 0;
}

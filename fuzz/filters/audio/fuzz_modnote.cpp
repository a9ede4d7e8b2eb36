// The tracker module header readers and the description of modnote.
#include <span>

#include "filters/modnote/ModDescribe.h"
#include "filters/modnote/ModuleHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::mod::ModuleInfo info;
  qv::mod::ReadModuleHeader(std::span<const uint8_t>(data, size), &info);
  (void)qv::mod::DescribeModule(info);
  return 0;
}

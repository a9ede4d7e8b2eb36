// font's naming table reader: the input as a font file and as a naming table.
#include "filters/font/FontDescribe.h"
#include "fuzz/filters/audio/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::font::FontNames names;
  if (auto file = OpenFuzzInput(data, size)) {
    if (qv::font::ReadFontNames(file.get(), &names)) (void)qv::font::DescribeFont(names, false);
  }
  if (qv::font::ParseNameTable(std::span<const uint8_t>(data, size), &names)) {
    (void)qv::font::DescribeFont(names, true);
  }
  return 0;
}

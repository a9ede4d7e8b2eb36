// The description reader over arbitrary blocks: the input is the whole block.
#include <string>

#include "FuzzFile.h"
#include "catalogue/Description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CCatalogueFile file;
  if (!OpenFuzzInput(data, size, &file)) return 0;
  std::string text;
  ReadDescriptionText(file, 0, uint32_t(size), &text);
  ReadDescriptionText(file, 0, uint32_t(size), &text, 64);
  OneLineText(text, 40);
  return 0;
}

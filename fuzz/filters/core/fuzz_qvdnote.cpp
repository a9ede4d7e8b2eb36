// qvdnote's catalogue reader on arbitrary bytes.
#include <cstdint>
#include <cstdio>

#include "filters/common/TextBuilder.h"
#include "filters/qvdnote/QvdDescribe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  qv::filter::TextBuilder text;
  // The text is finished only when creation and the description both succeeded.
  if (text.Create() && qv::filter::DescribeCatalogue(f, text)) text.Finish();
  std::fclose(f);
  return 0;
}

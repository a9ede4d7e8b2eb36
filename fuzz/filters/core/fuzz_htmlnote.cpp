// htmlnote's title reader on arbitrary bytes.
#include <cstdint>
#include <cstdio>

#include "filters/htmlnote/HtmlTitle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Empty input returns early, so fmemopen always gets a nonzero size.
  if (size == 0) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  std::optional<std::string> title = qv::filter::FindHtmlTitle(f);
  // Traps when a found title is longer than kMaxTitle.
  if (title && title->size() > qv::filter::kMaxTitle) __builtin_trap();
  std::fclose(f);
  return 0;
}

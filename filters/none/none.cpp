// The do-nothing filter: assigned by the user to masks whose files no other filter may
// describe. It never opens the file; its description says that no filter was used.
#include <cstdlib>
#include <cstring>

#include "filters/common/FilterEntry.h"
#include "filters/common/FilterText.h"

namespace {

using namespace qv::filter;

constexpr uint32_t kStrForcedNoFilter = 4;
constexpr size_t kBlockSize = 128;

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  result->kind = kFilterKindText;
  auto* block = static_cast<char*>(std::malloc(kBlockSize));
  if (!block) return 0;
  const char* text = LoadText(kStrForcedNoFilter, 0);
  size_t n = std::strlen(text);
  if (n > kBlockSize - 1) n = kBlockSize - 1;
  std::memcpy(block, text, n);
  block[n] = '\0';
  return AttachTextBlock(result, block, uint32_t(n + 1)) ? 1 : 0;
}

FilterPlugInfo g_info =
    FilterInfo({0xEF57615C, 0x1601, 0x458D, {0x98, 0xAF, 0x10, 0x01, 0xC5, 0xA3, 0xDF, 0x70}}, "",
               InitWithoutSettings, ConfigureNotConfigurable, Process);

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

// Plug-ins that misbehave on purpose, for the scanner's worker tests: one is built per
// QV_TEST_* definition. Each claims the files of its own mask.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "filters/common/FilterPlugin.h"

namespace {

int32_t Init() { return 1; }
int32_t NoWindow(QvWindow) { return 0; }
int32_t Done() { return 1; }

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (request->size != sizeof(FilterRequest) || result->size != sizeof(FilterResult)) return 0;
#if defined(QV_TEST_CRASH)
  std::raise(SIGSEGV);
#elif defined(QV_TEST_HANG)
  for (volatile bool forever = true; forever;) {
  }
#elif defined(QV_TEST_HOG)
  // Allocates and touches memory until something stops it, slowly enough that a
  // watcher sampling it stops it near its limit.
  for (;;) {
    char* block = static_cast<char*>(std::malloc(16 << 20));
    if (block == nullptr) std::abort();
    std::memset(block, 1, 16 << 20);
    usleep(10000);
  }
#endif
  return 0;
}

int32_t FreeResult(FilterResult* result) { return result->size == sizeof(FilterResult) ? 1 : 0; }

FilterPlugInfo g_info = {sizeof(FilterPlugInfo),
                         kFilterVersion,
                         {0x5CA77E57, 0, 0, {QV_TEST_GUID_BYTE, 0, 0, 0, 0, 0, 0, 0}},
                         QV_TEST_MASKS,
                         Init,
                         NoWindow,
                         NoWindow,
                         Done,
                         Process,
                         FreeResult,
                         {},
                         {}};

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

// executable: describes programs and libraries by the texts of their version resource.
#include <cstring>
#include <string>

#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/executable/ExeDescribe.h"

namespace {

using namespace qv::filter;

int32_t Process(FilterRequest* request, FilterResult* result);

// Registered for the listed masks with no settings and no configuration dialog.
FilterPlugInfo g_info =
    FilterInfo({0x28A85AC4, 0x6919, 0x45C1, {0x90, 0xCF, 0x71, 0x87, 0x13, 0xFE, 0x59, 0x9C}},
               "*.ax/*.acm/*.com/*.cpl/*.qfp/*.dll/*.drv/*.exe/*.ocx/*.spl/*.scr/*.sys/*.vbx/*.vxd",
               InitWithoutSettings, ConfigureNotConfigurable, Process);

// The name and extension of a path.
const char* FileName(const char* path) {
  // Only '/' counts as a separator, so a path without one is returned whole.
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  const char* path = RequestPath(request);
  FilePtr file = OpenForReading(path);
  if (!file) return 0;
  qv::exe::CVersionBlock block;
  if (!block.Read(file.get())) return 0;
  // The block keeps its own copy of the bytes in m_bytes, so the file can be released before the
  // texts are queried.
  file.reset();
  auto line = qv::exe::DescribeVersion(block, FileName(path), qv::exe::DefaultLanguage());
  // An executable without describable texts yields 0, not an empty line.
  if (!line) return 0;
  return AttachText(result, line->data(), line->size()) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

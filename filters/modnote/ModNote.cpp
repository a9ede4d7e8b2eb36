// modnote: describes tracker music modules by their headers; no settings.
#include <cstdint>
#include <string>
#include <vector>

#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/modnote/ModDescribe.h"
#include "filters/modnote/ModuleHeader.h"

namespace {

using namespace qv::filter;

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  // An empty text is attached first: a file that cannot be opened leaves it so.
  if (!AttachText(result, "", 0)) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  std::vector<uint8_t> head(qv::mod::kModuleHeaderBytes);
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  file.reset();
  qv::mod::ModuleInfo info;
  bool recognised = qv::mod::ReadModuleHeader(head, &info);
  std::string text = qv::mod::DescribeModule(info);
  if (!AttachText(result, text.data(), text.size())) return 0;
  return recognised ? 1 : 0;
}

FilterPlugInfo g_info =
    FilterInfo({0x1AD11EE8, 0x9B6D, 0x48B5, {0x88, 0x2B, 0x6B, 0x6E, 0x9D, 0xA0, 0xB7, 0x26}},
               "*.it/*.s3m/*.stm/*.xm/*.mod/*.mtm/*.669", InitWithoutSettings,
               ConfigureNotConfigurable, Process);

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

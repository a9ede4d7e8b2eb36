// office's property set reader and its description (the input as a summary stream).
#include "filters/office/OfficeDescribe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::office::SummaryInfo info;
  if (qv::office::CPropertySet::ParseSummary(std::span<const uint8_t>(data, size), &info)) {
    (void)qv::office::DescribeSummary(info, false);
  }
  return 0;
}

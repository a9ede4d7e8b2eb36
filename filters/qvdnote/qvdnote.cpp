// qvdnote: describes the product's own catalogue databases by their header and the
// names of their volumes. It has no settings; Init only creates its settings key.
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/TextBuilder.h"
#include "filters/qvdnote/QvdDescribe.h"

namespace {

using namespace qv::filter;

TextBuilder g_text;

int32_t Init();
int32_t Done();
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info =
    FilterInfo({0x2CE91E7C, 0x795B, 0x4D13, {0x8E, 0x0B, 0x6E, 0x45, 0xB3, 0x76, 0x70, 0x2F}},
               "*.qvd", Init, ConfigureNotConfigurable, Process, Done);

int32_t Init() { return InitWithSettings(&g_info, {}); }

int32_t Done() {
  g_text.Release();
  return 1;
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  result->kind = kFilterKindText;
  if (!AttachTextInfo(result, 0)) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file || !g_text.Create()) return 0;
  if (!DescribeCatalogue(file.get(), g_text)) return 0;
  g_text.Finish();
  char* block = g_text.CopyOut();
  return AttachTextBlock(result, block, uint32_t(g_text.Length() + 1)) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

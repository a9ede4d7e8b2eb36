// qvdnote: describes the product's own catalogue databases by their header and the
// names of their volumes. It has no settings; Init only creates its settings key.
#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterPlugin.h"
#include "filters/common/FilterResults.h"
#include "filters/common/FilterSettings.h"
#include "filters/common/FilterText.h"
#include "filters/qvdnote/QvdDescribe.h"

namespace {

using namespace qv::filter;

FilterPlugInfo g_info = {
    sizeof(FilterPlugInfo),
    kFilterVersion,
    {0x2CE91E7C, 0x795B, 0x4D13, {0x8E, 0x0B, 0x6E, 0x45, 0xB3, 0x76, 0x70, 0x2F}},
    "*.qvd",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    {},
    {},
};

TextBuilder g_text;

int32_t Init() {
  AppendSettingsKey(&g_info);
  LoadFilterSettings(g_info.settingsKey, {});
  return 1;
}

int32_t Done() {
  g_text.Release();
  return 1;
}

int32_t Configure(QvWindow window) {
  ShowNotConfigurable(window);
  return 0;
}

int32_t About(QvWindow window) {
  ShowAbout(window, kStrAboutText);
  return 0;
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

int32_t FreeResult(FilterResult* result) { return FreeResultBlocks(result); }

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() {
  g_info.Init = Init;
  g_info.Configure = Configure;
  g_info.About = About;
  g_info.Done = Done;
  g_info.Process = Process;
  g_info.FreeResult = FreeResult;
  return &g_info;
}

// htmlnote: describes hypertext pages by the text of their first TITLE element.
// Its one setting, "keywords", is stored but does not change the description.
#include <cstdlib>
#include <cstring>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterPlugin.h"
#include "filters/common/FilterResults.h"
#include "filters/common/FilterSettings.h"
#include "filters/common/FilterText.h"
#include "filters/htmlnote/HtmlTitle.h"

namespace {

using namespace qv::filter;
namespace ui = qv::ui;

constexpr uint32_t kStrKeywords = 101;
constexpr int kIdKeywords = 1002;
constexpr size_t kBlockSize = 4096;

uint32_t g_keywords = 0;
const FilterSetting kSettings[] = {{"keywords", &g_keywords, 0}};

FilterPlugInfo g_info = {
    sizeof(FilterPlugInfo),
    kFilterVersion,
    {0xB8083AD1, 0xB429, 0x45B6, {0xA2, 0x7B, 0xDC, 0xAD, 0x4C, 0xEA, 0x3D, 0xEB}},
    "*.htm/*.html",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    {},
    {},
};

int32_t Init() {
  AppendSettingsKey(&g_info);
  LoadFilterSettings(g_info.settingsKey, kSettings);
  return 1;
}

int32_t Done() { return 1; }

int32_t Configure(QvWindow window) {
  ui::DialogTemplate d = ConfigurationDialog(220, 62);
  ui::ControlTemplate check = ui::Control(ui::ControlKind::CheckBox, kIdKeywords, LoadText(kStrKeywords, 0),
                            7, 7, 206, 20);
  d.controls.insert(d.controls.begin(), check);
  ui::DialogCallbacks callbacks;
  callbacks.onInit = [](ui::IDialogControls& c) { c.SetChecked(kIdKeywords, g_keywords != 0); };
  callbacks.onOk = [](ui::IDialogControls& c) {
    g_keywords = c.Checked(kIdKeywords) ? 1 : 0;
    SaveFilterSettings(g_info.settingsKey, kSettings);
    return true;
  };
  ui::DialogBox(window, d, callbacks);
  return 0;
}

int32_t About(QvWindow window) {
  ShowAbout(window, kStrAboutText);
  return 0;
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  result->kind = kFilterKindText;
  auto* block = static_cast<char*>(std::calloc(1, kBlockSize));
  if (!block) return 0;
  std::free(result->data);
  result->data = block;
  result->length = kBlockSize;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  std::optional<std::string> title = FindHtmlTitle(file.get());
  if (!title) return 0;
  size_t n = title->size() < kBlockSize - 1 ? title->size() : kBlockSize - 1;
  std::memcpy(block, title->data(), n);
  block[n] = '\0';
  result->length = uint32_t(n + 1);
  return AttachTextInfo(result, result->length) ? 1 : 0;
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

// vqfnote: describes TwinVQ audio files by the text chunks of their header.
#include <cstdint>
#include <string>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterPlugin.h"
#include "filters/common/FilterResults.h"
#include "filters/common/FilterSettings.h"
#include "filters/common/FilterText.h"
#include "filters/vqfnote/VqfDescribe.h"
#include "platform/CodePage.h"

namespace {

using namespace qv::filter;

constexpr int kIdNoDetails = 1000;

uint32_t g_noDetails = 0;
const FilterSetting kSettings[] = {{"nodetails", &g_noDetails, 0}};

FilterPlugInfo g_info = {
    sizeof(FilterPlugInfo),
    kFilterVersion,
    {0x4070C6A8, 0x9A6B, 0x4080, {0x9C, 0x05, 0x61, 0x05, 0x50, 0x55, 0xC5, 0x99}},
    "*.vqf",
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
  qv::ui::DialogTemplate dialog = ConfigurationDialog(264, 56, "Storno");
  qv::ui::ControlTemplate box;
  box.kind = qv::ui::ControlKind::CheckBox;
  box.id = kIdNoDetails;
  box.text = qv::Utf8ToAnsi("Nevytvářet detailní informace (šetří místo v databázi)");
  box.x = 7;
  box.y = 10;
  box.width = 250;
  box.height = 10;
  dialog.controls.push_back(box);
  qv::ui::DialogCallbacks callbacks;
  callbacks.onInit = [](qv::ui::IDialogControls& c) { c.SetChecked(kIdNoDetails, g_noDetails); };
  callbacks.onOk = [](qv::ui::IDialogControls& c) {
    g_noDetails = c.Checked(kIdNoDetails) ? 1 : 0;
    SaveFilterSettings(g_info.settingsKey, kSettings);
    return true;
  };
  qv::ui::DialogBox(window, dialog, callbacks);
  return 0;
}

int32_t About(QvWindow window) {
  ShowAbout(window, kStrAboutText);
  return 0;
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  qv::vqf::VqfTexts texts;
  if (!qv::vqf::ReadVqfChunks(file.get(), &texts)) return 0;
  file.reset();
  std::string text = qv::vqf::DescribeVqf(texts, g_noDetails != 0);
  return AttachText(result, text.data(), text.size()) ? 1 : 0;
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

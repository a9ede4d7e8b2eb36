// oggnote: describes Ogg Vorbis files from their stream information and comments.
#include <cstdint>
#include <string>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterPlugin.h"
#include "filters/common/FilterResults.h"
#include "filters/common/FilterSettings.h"
#include "filters/common/FilterText.h"
#include "filters/oggnote/OggDescribe.h"
#include "platform/CodePage.h"

namespace {

using namespace qv::filter;

constexpr int kIdNoDetails = 1000;

uint32_t g_noDetails = 0;
const FilterSetting kSettings[] = {{"nodetails", &g_noDetails, 0}};

FilterPlugInfo g_info = {
    sizeof(FilterPlugInfo),
    kFilterVersion,
    {0x8CF6CA80, 0x8CC5, 0x449F, {0x9E, 0xAA, 0xFA, 0x21, 0x30, 0x2F, 0xC7, 0x82}},
    "*.ogg",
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
  dialog.caption = "OGG Info Filtr - Konfigurace";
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
  qv::ogg::OggFacts facts;
  // Once the stream is open, releasing it closes the file; otherwise FilePtr does.
  if (!qv::ogg::ReadOggStream(file.get(), OV_CALLBACKS_DEFAULT, &facts)) return 0;
  (void)file.release();
  std::string text = qv::ogg::DescribeOgg(facts, g_noDetails != 0);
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

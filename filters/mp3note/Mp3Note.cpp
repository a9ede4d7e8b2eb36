// mp3note: describes MPEG audio files (layers I, II, III) with their ID3 tags.
#include <cstdint>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterPlugin.h"
#include "filters/common/FilterResults.h"
#include "filters/common/FilterSettings.h"
#include "filters/common/FilterText.h"
#include "filters/common/TextBuilder.h"
#include "filters/mp3note/Mp3Describe.h"

namespace {

using namespace qv::filter;

constexpr int kIdNoDetails = 1000;
constexpr int kIdPreferId3v2 = 1001;

qv::mp3::Mp3Settings g_settings;
TextBuilder g_text;

const FilterSetting kSettings[] = {
    {"nodetails", &g_settings.noDetails, 0},
    {"id3v2", &g_settings.preferId3v2, 1},
};

FilterPlugInfo g_info = {
    sizeof(FilterPlugInfo),
    kFilterVersion,
    {0xA53354AF, 0xB338, 0x4671, {0x94, 0x63, 0x21, 0x88, 0xCE, 0x09, 0x99, 0xA9}},
    "*.mp3/*.mp2",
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

qv::ui::ControlTemplate CheckBox(int id, const char* text, int y) {
  qv::ui::ControlTemplate box;
  box.kind = qv::ui::ControlKind::CheckBox;
  box.id = id;
  box.text = text;
  box.x = 7;
  box.y = y;
  box.width = 250;
  box.height = 10;
  return box;
}

int32_t Configure(QvWindow window) {
  qv::ui::DialogTemplate dialog = ConfigurationDialog(264, 72, "Cancel");
  dialog.controls.push_back(CheckBox(
      kIdNoDetails, "&Do not create detailed information (saves space in database)", 10));
  dialog.controls.push_back(
      CheckBox(kIdPreferId3v2, "&Read ID3V2 tag if present rather than ID3V1 tag", 26));
  qv::ui::DialogCallbacks callbacks;
  callbacks.onInit = [](qv::ui::IDialogControls& c) {
    c.SetChecked(kIdNoDetails, g_settings.noDetails != 0);
    c.SetChecked(kIdPreferId3v2, g_settings.preferId3v2 != 0);
  };
  callbacks.onOk = [](qv::ui::IDialogControls& c) {
    g_settings.noDetails = c.Checked(kIdNoDetails) ? 1 : 0;
    g_settings.preferId3v2 = c.Checked(kIdPreferId3v2) ? 1 : 0;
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
  qv::mp3::Mp3Facts facts;
  if (!qv::mp3::ScanMp3(file.get(), &facts)) return 0;
  file.reset();
  if (!g_text.Create() || !qv::mp3::BuildMp3Text(facts, g_settings, &g_text)) return 0;
  g_text.Finish();
  return AttachText(result, g_text.Data(), g_text.Length()) ? 1 : 0;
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

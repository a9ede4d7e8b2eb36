// description: stores the content of description files (file_id.diz, descript.ion,
// _chip_cd.txt) as the file's description, optionally cut to "maxsize" bytes.
#include <string>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterText.h"
#include "filters/description/DescriptionRead.h"

namespace {

using namespace qv::filter;
namespace ui = qv::ui;

// Text ids that LoadText resolves for the dialog's two static labels. kIdMaxSize is the edit
// control's id, used both when building the dialog and in its callbacks.
constexpr uint32_t kStrSizeLabel = 101;
constexpr uint32_t kStrBytes = 102;
constexpr int kIdMaxSize = 1001;

uint32_t g_maxSize = 0;
// Binds the key "maxsize" to g_maxSize with default 0. InitWithSettings loads it through this
// table and SaveFilterSettings writes it back.
const FilterSetting kSettings[] = {{"maxsize", &g_maxSize, 0}};

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info =
    FilterInfo({0x723957AE, 0x3E8B, 0x4C36, {0xA0, 0x20, 0x77, 0x7D, 0x8F, 0x22, 0x04, 0x6D}},
               "file_id.diz/descript.ion/_chip_cd.txt", Init, Configure, Process);

int32_t Init() { return InitWithSettings(&g_info, kSettings); }

// The three controls are inserted at the front of ConfigurationDialog's 230 x 70 template, ahead
// of the controls it already holds. Ten digits is the width of the largest uint32 value,
// 4294967295.
ui::DialogTemplate Dialog() {
  ui::DialogTemplate d = ConfigurationDialog(230, 70);
  ui::ControlTemplate label = ui::Control(ui::ControlKind::Static, ui::kIdStatic,
                                          LoadText(kStrSizeLabel, 0), 7, 9, 216, 10);
  ui::ControlTemplate edit = ui::Control(ui::ControlKind::Edit, kIdMaxSize, "", 7, 23, 70, 13);
  edit.digitsOnly = true;
  edit.limit = 10;
  ui::ControlTemplate bytes =
      ui::Control(ui::ControlKind::Static, ui::kIdStatic, LoadText(kStrBytes, 0), 82, 25, 40, 10);
  d.controls.insert(d.controls.begin(), {label, edit, bytes});
  return d;
}

// onInit shows the stored limit and onOk stores and saves the new one. Configure returns 0
// whatever the dialog's outcome.
int32_t Configure(QvWindow window) {
  ui::DialogCallbacks callbacks;
  callbacks.onInit = [](ui::IDialogControls& c) {
    c.SetText(kIdMaxSize, std::to_string(g_maxSize));
  };
  callbacks.onOk = [](ui::IDialogControls& c) {
    // Text that is not a number counts as 0 (no limit).
    g_maxSize = c.UnsignedValue(kIdMaxSize).value_or(0);
    SaveFilterSettings(g_info.settingsKey, kSettings);
    return true;
  };
  ui::DialogBox(window, Dialog(), callbacks);
  return 0;
}

// Returns 1 only when ReadDescription succeeds. Invalid records or a file that cannot be opened
// give 0 before anything is read.
int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  return ReadDescription(file.get(), g_maxSize, result) ? 1 : 0;
}

}  // namespace

// Exported entry point; it hands back the single static info record whose callbacks are Init,
// Configure and Process.
QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

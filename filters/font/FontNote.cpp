// font: describes TrueType fonts by their naming table and draws a sample text in them.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterText.h"
#include "filters/font/FontDescribe.h"
#include "filters/font/FontPreview.h"
#include "platform/CodePage.h"

namespace {

using namespace qv::filter;
namespace ui = qv::ui;

// Control ids shared by Dialog and the two dialog callbacks.
constexpr int kIdNoDetails = 1000, kIdWidth = 1001, kIdHeight = 1002, kIdPreview = 1003;
constexpr uint32_t kStrWrongSize = 30;
// Upper bound Process applies to each preview side.
constexpr uint32_t kMaxSide = 2048;
// Caps both the preview edit control's input and the stored preview string.
constexpr size_t kMaxPreviewText = 1023;
constexpr const char* kDefaultPreview =
    "The quick brown fox jumped over the lazy dog.\r\n"
    "Jackdaws love my big sphinx of quartz.\r\n"
    "0123456789 (@#$%^&*!?~.,:;'\"\\-)";

// Defaults are repeated in kSettings, through which InitWithSettings loads these values and
// SaveFilterSettings stores them.
uint32_t g_width = 450, g_height = 200, g_noDetails = 0;
std::string g_preview;
const FilterSetting kSettings[] = {
    {"width", &g_width, 450}, {"height", &g_height, 200}, {"nodetails", &g_noDetails, 0}};
const FilterStringSetting kPreviewSetting = {"preview", &g_preview, kDefaultPreview,
                                             kMaxPreviewText};
// Init's check that FreeType starts; each preview opens its face with a library of its
// own (see DrawFontPreview).
FT_Library g_library = nullptr;

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);
int32_t Done();

FilterPlugInfo g_info =
    FilterInfo({0x9B8BB215, 0x84B8, 0x4025, {0x8D, 0x77, 0x5D, 0x9B, 0x7F, 0x6A, 0xC5, 0x55}},
               "*.ttf", Init, Configure, Process, Done, AboutFilterEntry4);

// FreeType is started only once; repeated calls reuse g_library. On failure g_library is reset to
// null and 0 is returned before any settings load.
int32_t Init() {
  if (!g_library && FT_Init_FreeType(&g_library) != 0) {
    g_library = nullptr;
    return 0;
  }
  InitWithSettings(&g_info, kSettings);
  LoadFilterString(g_info.settingsKey, kPreviewSetting);
  return 1;
}

// Releases the library and clears the pointer, so a later Init starts FreeType afresh.
int32_t Done() {
  if (g_library) FT_Done_FreeType(g_library);
  g_library = nullptr;
  return 1;
}

ui::DialogTemplate Dialog() {
  ui::DialogTemplate d = ConfigurationDialog(260, 150, "Cancel");
  auto label = [](const char* text, int x, int y, int w) {
    return ui::Control(ui::ControlKind::Static, ui::kIdStatic, text, x, y, w, 10);
  };
  ui::ControlTemplate width = ui::Control(ui::ControlKind::Edit, kIdWidth, "", 90, 7, 40, 13);
  width.digitsOnly = true;
  width.limit = 4;
  // The height field copies the width field's digits-only, four-character settings; only its id
  // and x position change.
  ui::ControlTemplate height = width;
  height.id = kIdHeight;
  height.x = 145;
  ui::ControlTemplate text =
      ui::Control(ui::ControlKind::MultiLineEdit, kIdPreview, "", 7, 40, 246, 60);
  text.limit = int(kMaxPreviewText);
  ui::ControlTemplate check =
      ui::Control(ui::ControlKind::CheckBox, kIdNoDetails,
                  "&Do not create detailed information (saves space in database)", 7, 106, 246, 10);
  // The labels and fields go in front of the controls ConfigurationDialog supplied.
  d.controls.insert(d.controls.begin(),
                    {label("Maximal preview size:", 7, 9, 80), width, label("x", 135, 9, 8), height,
                     label("pixels", 190, 9, 40), label("Text preview:", 7, 28, 100), text, check});
  return d;
}

int32_t Configure(QvWindow window) {
  ui::DialogCallbacks callbacks;
  callbacks.onInit = [](ui::IDialogControls& c) {
    c.SetText(kIdWidth, std::to_string(g_width));
    c.SetText(kIdHeight, std::to_string(g_height));
    c.SetText(kIdPreview, g_preview);
    c.SetChecked(kIdNoDetails, g_noDetails != 0);
  };
  callbacks.onOk = [window](ui::IDialogControls& c) {
    // When ReadPreviewSize rejects the size, onOk returns false before any other setting changes.
    if (!ReadPreviewSize(window, c, kIdWidth, kIdHeight, kStrWrongSize, &g_width, &g_height)) {
      return false;
    }
    g_noDetails = c.Checked(kIdNoDetails) ? 1 : 0;
    // Text longer than the limit is cut. Emptied text falls back to the default sample.
    g_preview = c.Text(kIdPreview).substr(0, kMaxPreviewText);
    if (g_preview.empty()) g_preview = kDefaultPreview;
    // The preview string is saved only when the numeric settings were saved.
    if (SaveFilterSettings(g_info.settingsKey, kSettings)) {
      SaveFilterString(g_info.settingsKey, kPreviewSetting);
    }
    return true;
  };
  ui::DialogBox(window, Dialog(), callbacks);
  return 0;
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  const char* path = RequestPath(request);
  FilePtr file = OpenForReading(path);
  if (!file) return 0;
  qv::font::FontNames names;
  if (!qv::font::ReadFontNames(file.get(), &names)) return 0;
  file.reset();
  std::string text = qv::font::DescribeFont(names, g_noDetails != 0);

  // Style is guessed from the folded full name: "Sample Bold Italic" sets both bold and italic.
  const std::string fullName = qv::FoldAsciiString(names[qv::font::kNameFull]);
  const bool bold = fullName.find("bold") != std::string::npos;
  const bool italic = fullName.find("italic") != std::string::npos;
  // Settings edited by hand may lie outside what the dialog accepts.
  uint32_t width = g_width < 1 ? 1 : g_width > kMaxSide ? kMaxSide : g_width;
  uint32_t height = g_height < 1 ? 1 : g_height > kMaxSide ? kMaxSide : g_height;
  qv::font::FontPreview preview;
  // The sample is converted from ANSI to UTF-8 for drawing. A failed drawing returns 0 even though
  // the names were read.
  if (!qv::font::DrawFontPreview(path, qv::AnsiToUtf8(g_preview), width, height, bold, italic,
                                 &preview)) {
    return 0;
  }
  // The line reports the size the preview actually used, taken from preview.size.
  text += qv::font::PreviewSizeLine(preview.size);
  // Attaches the rendered pixels at the clamped width and height, with the description text.
  return AttachPicture(result, preview.pixels.data(), width, height, {width, height, 24, 1},
                       text.data(), text.size())
             ? 1
             : 0;
}

}  // namespace

// Exported entry point returning the font filter's static info record.
QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }

/*
 * Builds and runs the video filters' settings dialog. BuildDialog lays the controls out in rows
 * from the top, moving everything down for the banner and the status line when the status asks for
 * them. ConfigureVideo drives the dialog through two callbacks: onInit fills the seven number
 * edits and the check box from the settings, and onOk reads them back into a copy. That copy
 * replaces the caller's settings only when AcceptVideoSettings agrees. kFields pairs each edit
 * with its member, so both directions walk one table.
 */
#include "filters/common/VideoDialog.h"

#include <string>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterText.h"
#include "platform/CodePage.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/MessageBox.h"

namespace qv::filter {
namespace {

using ui::ControlKind;

// A control id and a pointer to the VideoSettings member it shows, used as settings->*value.
struct NumberField {
  int id;
  uint32_t VideoSettings::*value;
};

constexpr NumberField kFields[] = {
    {kIdVideoWidth, &VideoSettings::width},
    {kIdVideoHeight, &VideoSettings::height},
    {kIdVideoFrames, &VideoSettings::frames},
    {kIdVideoPosition, &VideoSettings::position},
    {kIdVideoNextPosition, &VideoSettings::nextPosition},
    {kIdVideoMinWidth, &VideoSettings::minWidth},
    {kIdVideoMinHeight, &VideoSettings::minHeight},
};

ui::ControlTemplate Label(const char* utf8, int x, int y, int width) {
  // Labels are UTF-8 here and converted to the ANSI code page; each is placed 2 units below its
  // row's top, where the edits are 12 units high.
  return ui::Control(ControlKind::Static, ui::kIdStatic, Utf8ToAnsi(utf8), x, y + 2, width, 8);
}

ui::ControlTemplate NumberEdit(int id, int x, int y) {
  ui::ControlTemplate edit = ui::Control(ControlKind::Edit, id, "", x, y, 28, 12);
  edit.digitsOnly = true;
  // Four digits hold the largest accepted value, 2048; the ranges are checked only on OK.
  edit.limit = 4;
  return edit;
}

// Room for the banner above the controls (the bitmaps are 40 pixels high).
constexpr int kPictureHeight = 26;

ui::DialogTemplate BuildDialog(VideoDialogStatus status) {
  // Example: with both a picture and the status line the dialog is 118 + 26 + 16 = 160 units high,
  // and the first label row starts at y = 7 + 26 + 16 = 49.
  const int top = (status.picture ? kPictureHeight : 0) + (status.shown ? 16 : 0);
  ui::DialogTemplate dialog = ConfigurationDialog(260, 118 + top);
  std::vector<ui::ControlTemplate> c;
  int y = 7;
  if (status.picture) {
    c.push_back(ui::Control(ControlKind::Picture, kIdVideoPicture, "", 7, y, 0, 0));
    c.back().bitmap = status.picture;
    y += kPictureHeight;
  }
  if (status.shown) {
    c.push_back(
        ui::Control(ControlKind::Static, kIdVideoStatus,
                    LoadText(status.present ? kStrVideoLibraryPresent : kStrVideoLibraryMissing, 0),
                    7, y, 246, 8));
    y += 16;
  }
  c.push_back(Label("Maximální velikost náhledu:", 7, y, 100));
  c.push_back(NumberEdit(kIdVideoWidth, 110, y));
  c.push_back(Label("x", 141, y, 8));
  c.push_back(NumberEdit(kIdVideoHeight, 152, y));
  c.push_back(Label("pixelů", 183, y, 40));
  y += 16;
  c.push_back(Label("Vytvořit", 7, y, 32));
  c.push_back(NumberEdit(kIdVideoFrames, 42, y));
  c.push_back(Label("náhledů:", 73, y, 40));
  y += 16;
  c.push_back(Label("1. na pozici", 7, y, 42));
  c.push_back(NumberEdit(kIdVideoPosition, 52, y));
  c.push_back(Label("%, každý další ob", 83, y, 64));
  c.push_back(NumberEdit(kIdVideoNextPosition, 150, y));
  c.push_back(Label("%", 181, y, 10));
  y += 18;
  c.push_back(Label("Minimální rozměry videa, ze kterého vytvářet náhled:", 7, y, 200));
  y += 12;
  c.push_back(NumberEdit(kIdVideoMinWidth, 7, y));
  c.push_back(Label("x", 38, y, 8));
  c.push_back(NumberEdit(kIdVideoMinHeight, 49, y));
  c.push_back(Label("pixelů", 80, y, 40));
  y += 18;
  c.push_back(ui::Control(ControlKind::CheckBox, kIdVideoOnlyInfo,
                          Utf8ToAnsi("&Nevytvářej náhled, pouze zjisti rozměry apod."), 7, y, 246,
                          10));
  // Placed in front of the controls ConfigurationDialog already put in the template.
  dialog.controls.insert(dialog.controls.begin(), c.begin(), c.end());
  return dialog;
}

}  // namespace

int32_t ConfigureVideo(QvWindow window, VideoSettings* settings, const char* key,
                       VideoDialogStatus status) {
  ui::DialogCallbacks callbacks;
  // Both callbacks capture by reference; this holds because DialogBox runs the dialog within this
  // call.
  callbacks.onInit = [&](ui::IDialogControls& c) {
    for (const NumberField& f : kFields) c.SetText(f.id, std::to_string(settings->*f.value));
    c.SetChecked(kIdVideoOnlyInfo, settings->onlyInfo == 1);
  };
  callbacks.onOk = [&](ui::IDialogControls& c) {
    // Works on a copy, so a refused entry leaves *settings untouched; returning false keeps the
    // dialog open.
    VideoSettings entered = *settings;
    bool numbers = true;
    for (const NumberField& f : kFields) {
      std::optional<uint32_t> v = c.UnsignedValue(f.id);
      // Every edit is still read, but one that is not an unsigned number makes the whole entry
      // refused.
      numbers = numbers && v.has_value();
      if (v) entered.*f.value = *v;
    }
    std::optional<uint32_t> frames = numbers ? AcceptVideoSettings(entered) : std::nullopt;
    if (!frames) {
      ui::MessageBox(c.Owner(), LoadText(kStrVideoBadInput, 0), LoadText(kStrName, 1),
                     MsgButtons::Ok, MsgIcon::Error);
      return false;
    }
    // Stores the reduced count: position 6, step 22 and 5 frames give 5, since 6 + 4 * 22 = 94;
    // step 30 gives 4, since 6 + 4 * 30 = 126 passes 100.
    entered.frames = *frames;
    entered.onlyInfo = c.Checked(kIdVideoOnlyInfo) ? 1 : 0;
    *settings = entered;
    SaveVideoSettings(key, settings);
    return true;
  };
  ui::DialogBox(window, BuildDialog(status), callbacks);
  // Returns 0 whether the user confirmed or cancelled.
  return 0;
}

}  // namespace qv::filter

/*
 * Shows the filters' standard message boxes and builds their configuration dialogs on platform/ui,
 * with captions and texts from LoadText entries. ConfigurationDialog gives a template holding only
 * OK and Cancel. CheckBoxConfiguration places check boxes ahead of those and binds each box to a
 * 32-bit setting. ReadPreviewSize checks two size edits and shows an error box when either is out
 * of range.
 */
#include "filters/common/FilterBoxes.h"

#include "filters/common/FilterText.h"

namespace qv::filter {

void ShowAbout(QvWindow window, uint32_t textEntry) {
  ui::MessageBox(window, LoadText(textEntry, 0), LoadText(kStrAboutCaption, 1), MsgButtons::Ok,
                 MsgIcon::Information);
}

void ShowNotConfigurable(QvWindow window) {
  ui::MessageBox(window, LoadText(kStrNotConfigurable, 0), LoadText(kStrConfigureCaption, 1),
                 MsgButtons::Ok, MsgIcon::Information);
}

void ShowFilterError(QvWindow window, const char* ansiText) {
  ui::MessageBox(window, ansiText, LoadText(kStrName, 3), MsgButtons::Ok, MsgIcon::Error);
}

ui::DialogTemplate ConfigurationDialog(int width, int height, const char* cancelText) {
  ui::DialogTemplate dialog;
  dialog.id = 102;
  dialog.caption = LoadText(kStrConfigureCaption, 0);
  dialog.width = width;
  dialog.height = height;
  ui::ControlTemplate ok;
  ok.kind = ui::ControlKind::PushButton;
  ok.id = ui::kIdOk;
  ok.text = "OK";
  ok.isDefault = true;
  // OK starts 110 units from the right edge and Cancel 56; with both 50 wide that leaves a 4-unit
  // gap and 6 units to the edge, and both end 7 units above the bottom (21 - 14).
  ok.x = width - 110;
  ok.y = height - 21;
  ok.width = 50;
  ok.height = 14;
  ui::ControlTemplate cancel = ok;
  cancel.id = ui::kIdCancel;
  cancel.text = cancelText;
  cancel.isDefault = false;
  cancel.x = width - 56;
  dialog.controls = {ok, cancel};
  return dialog;
}

int32_t CheckBoxConfiguration(QvWindow window, ui::DialogTemplate dialog,
                              const std::vector<SettingCheckBox>& boxes, const char* key,
                              std::span<const FilterSetting> settings) {
  std::vector<ui::ControlTemplate> checks;
  for (const SettingCheckBox& b : boxes) {
    checks.push_back(
        ui::Control(ui::ControlKind::CheckBox, b.id, b.text, b.x, b.y, b.width, b.height));
  }
  // Inserted at the front so the check boxes come before OK and Cancel.
  dialog.controls.insert(dialog.controls.begin(), checks.begin(), checks.end());
  ui::DialogCallbacks callbacks;
  callbacks.onInit = [&](ui::IDialogControls& c) {
    for (const SettingCheckBox& b : boxes) c.SetChecked(b.id, *b.value != 0);
  };
  // Any nonzero setting shows as checked; OK stores exactly 0 or 1 in each setting and saves all
  // of them under key.
  callbacks.onOk = [&](ui::IDialogControls& c) {
    for (const SettingCheckBox& b : boxes) *b.value = c.Checked(b.id) ? 1 : 0;
    SaveFilterSettings(key, settings);
    return true;
  };
  ui::DialogBox(window, dialog, callbacks);
  return 0;
}

bool ReadPreviewSize(QvWindow window, ui::IDialogControls& controls, int widthId, int heightId,
                     uint32_t errorEntry, uint32_t* width, uint32_t* height) {
  constexpr uint32_t kMaxSide = 2048;
  // An unreadable edit counts as 0, so it fails the 1..2048 check like any value out of range.
  uint32_t w = controls.UnsignedValue(widthId).value_or(0);
  uint32_t h = controls.UnsignedValue(heightId).value_or(0);
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) {
    ShowFilterError(window, LoadText(errorEntry, 0));
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

}  // namespace qv::filter

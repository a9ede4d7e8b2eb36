#include "filters/common/FilterBoxes.h"

#include "filters/common/FilterText.h"

namespace qv::filter {

void ShowAbout(QvWindow window, uint32_t textEntry) {
  ui::MessageBox(window, LoadText(textEntry, 0), LoadText(kStrAboutCaption, 1),
                 MsgButtons::Ok, MsgIcon::Information);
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

}  // namespace qv::filter

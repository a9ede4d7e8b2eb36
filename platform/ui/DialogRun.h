// Internal to platform/ui: one running dialog. CDialogRun holds what the model and the
// Qt widgets share (template, callbacks, which button ended it); CModelDialog keeps the
// controls as plain values (no display), CQtDialog builds real widgets.
//
// States: built -> initialised (onInit ran) -> running (script or modal loop) -> ended
// (m_ended != 0: 1 OK, 2 Cancel, or the number of an ending push button).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/DialogBox.h"

namespace qv::ui::detail {

class CDialogRun : public IDialogControls {
 public:
  CDialogRun(const DialogTemplate& dialog, const DialogCallbacks& callbacks)
      : m_dialog(dialog), m_callbacks(callbacks) {}

  int Ended() const { return m_ended; }
  void RunInit() {
    if (m_callbacks.onInit) m_callbacks.onInit(*this);
  }
  // What a click on button / check box / radio `id` does.
  void HandleCommand(int id);

 protected:
  virtual void End(int code) { m_ended = code; }
  const ControlTemplate* FindTemplate(int id) const;
  // The radio group number of each radio control index (others -1).
  std::map<size_t, int> RadioGroups() const;

  const DialogTemplate& m_dialog;
  const DialogCallbacks& m_callbacks;
  int m_ended = 0;
};

class CModelDialog : public CDialogRun {
 public:
  CModelDialog(const DialogTemplate& dialog, const DialogCallbacks& callbacks);

  bool Has(int id) const override;
  std::string Text(int id) const override;
  void SetText(int id, std::string_view ansi) override;
  bool Checked(int id) const override;
  void SetChecked(int id, bool checked) override;
  int Value(int id) const override;
  void SetValue(int id, int value) override;
  void SetEnabled(int id, bool enabled) override;
  bool Enabled(int id) const override;
  bool Press(int id) override;
  Window Owner() const override { return nullptr; }
  void SetFocus(int id) override;
  int Focus() const override { return m_focus; }
  PixelSize PictureSize(int id) const override;

 private:
  struct Control {
    const ControlTemplate* tmpl = nullptr;
    std::string text;
    bool checked = false;
    int value = 0;
    bool enabled = true;
    int group = -1;
  };
  Control* Find(int id);
  const Control* Find(int id) const;

  std::map<int, Control> m_controls;
  int m_focus = kIdStatic;
};

// The size of an encoded picture (its header only); 0 x 0 when it does not decode.
PixelSize DecodedSize(const BitmapResource* bitmap);

// Builds the Qt dialog; null when there is no QApplication to build it with.
std::unique_ptr<CDialogRun> MakeQtDialog(Window owner, const DialogTemplate& dialog,
                                         const DialogCallbacks& callbacks);
// Runs the Qt dialog modally and returns its end code.
int ExecQtDialog(CDialogRun& run);

}  // namespace qv::ui::detail

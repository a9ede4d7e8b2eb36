// Modal dialogs from a declarative template: controls carry their resource numbers,
// and code reads and writes them by number, as dialog procedures did.
//
// DialogBox builds the template with Qt Widgets (each control's objectName is its
// number), calls onInit, runs it modally and returns the number of the button that
// ended it: 1 (OK) after onOk accepted, 2 (Cancel), or a push button declared with
// endsDialog. Without a display the dialog is not shown: stderr says so and the
// answer is 2 (Cancel), so that nothing changes behind the user's back.
//
// Tests set a DialogScript: it is called instead of the modal loop, with access to the
// controls by number (real widgets under QT_QPA_PLATFORM=offscreen, a plain model
// without a display); it may press buttons. A script that ends without ending the
// dialog gives 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiExport.h"

namespace qv::ui {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdStatic = -1;  // controls without a number

enum class ControlKind {
  Static,
  Edit,
  MultiLineEdit,
  CheckBox,
  Radio,  // a radio button; consecutive radios form a group until groupStart
  GroupBox,
  PushButton,
  Slider,
  ListBox,
  ComboBox,
  Picture,  // a static picture: `bitmap` at its own size, its top left at (x, y)
};

// A bitmap resource of the module that shows the dialog: its number and its encoded
// bytes (PNG or BMP), compiled into that module.
struct BitmapResource {
  int id = 0;
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// A picture's size in pixels; 0 x 0 for none (or bytes that do not decode).
struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// Geometry in dialog units (a quarter of the average character width, an eighth of
// the character height), as dialog templates have always been written.
struct ControlTemplate {
  ControlKind kind = ControlKind::Static;
  int id = kIdStatic;
  std::string text;  // ANSI: caption, label or initial text
  int x = 0, y = 0, width = 0, height = 0;
  int limit = 0;                           // edit: most characters that can be typed (0: none)
  bool digitsOnly = false;                 // edit: only 0-9 can be typed
  bool password = false;                   // edit: characters hidden
  bool readOnly = false;                   // edit
  bool groupStart = false;                 // radio: first button of a new group
  bool isDefault = false;                  // push button: pressed by Enter
  bool endsDialog = false;                 // push button other than OK/Cancel: ends with its number
  int minimum = 0, maximum = 100;          // slider range
  std::vector<std::string> items;          // list / combo box entries (ANSI)
  const BitmapResource* bitmap = nullptr;  // picture: what it shows (kept by the caller)
};

// A control of `kind` with its number, text and place; other fields keep defaults.
inline ControlTemplate Control(ControlKind kind, int id, std::string text, int x, int y, int width,
                               int height) {
  ControlTemplate c;
  c.kind = kind;
  c.id = id;
  c.text = std::move(text);
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  return c;
}

struct DialogTemplate {
  int id = 0;                 // resource number (e.g. 102)
  std::string caption;        // ANSI
  int width = 0, height = 0;  // dialog units
  std::vector<ControlTemplate> controls;
};

// Access to the controls of a running dialog by number. Text is ANSI. Unknown numbers
// read as empty / false / -1 and writes to them do nothing.
class QV_UI_API IDialogControls {
 public:
  virtual ~IDialogControls() = default;
  virtual bool Has(int id) const = 0;
  virtual std::string Text(int id) const = 0;
  virtual void SetText(int id, std::string_view ansi) = 0;
  virtual bool Checked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  // Slider position, or the selected row of a list / combo box (-1: none).
  virtual int Value(int id) const = 0;
  virtual void SetValue(int id, int value) = 0;
  virtual void SetEnabled(int id, bool enabled) = 0;
  virtual bool Enabled(int id) const = 0;
  // The keyboard focus: onInit may put it on a control, as an init procedure does; when
  // none was given it, the shown dialog picks the first that takes it. Focus() is the
  // number of the control that has been given it, kIdStatic for none.
  virtual void SetFocus(int id) = 0;
  virtual int Focus() const = 0;
  // The size of the picture that a Picture control shows.
  virtual PixelSize PictureSize(int id) const = 0;
  // Presses a button as a user would: 1 runs onOk, 2 cancels, others run onCommand.
  // True when the dialog has ended.
  virtual bool Press(int id) = 0;
  // Owner window for message boxes shown from callbacks.
  virtual Window Owner() const = 0;

  // The edit's text as an unsigned number, nullopt when it is not one.
  std::optional<uint32_t> UnsignedValue(int id) const;
};

struct DialogCallbacks {
  std::function<void(IDialogControls&)> onInit;
  // OK pressed: true closes the dialog with 1, false keeps it open.
  std::function<bool(IDialogControls&)> onOk;
  // A push button other than OK and Cancel, or a check box / radio that was clicked.
  std::function<void(int id, IDialogControls&)> onCommand;
  // Cancel pressed (also Escape and the close button): true closes the dialog with 2,
  // false keeps it open. Unset: Cancel always closes.
  std::function<bool(IDialogControls&)> onCancel;
};

QV_UI_API int DialogBox(Window owner, const DialogTemplate& dialog,
                        const DialogCallbacks& callbacks);

using DialogScript = std::function<void(int dialogId, IDialogControls&)>;
QV_UI_API void SetDialogScript(DialogScript script);

}  // namespace qv::ui

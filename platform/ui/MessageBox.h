// Message boxes for every program and plug-in of the suite (plain C++ interface; Qt
// Widgets inside). Texts are ANSI in the code page and converted for display.
//
// Without a display (no DISPLAY / WAYLAND_DISPLAY and QT_QPA_PLATFORM unset, and no
// QApplication in the process) a box is not shown: its caption and text go to stderr
// and the default button (the first one: Ok, Yes, Retry, Abort) is the answer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Messages.h"
#include "platform/ui/UiExport.h"

namespace qv::ui {

// Owner window: a QWidget* in the Qt programs, null for none.
using Window = void*;

QV_UI_API MsgAnswer MessageBox(Window owner, std::string_view ansiText,
                               std::string_view ansiCaption, MsgButtons buttons = MsgButtons::Ok,
                               MsgIcon icon = MsgIcon::Information);

// The answer a box gives without a user: the first button of the set.
QV_UI_API MsgAnswer DefaultAnswer(MsgButtons buttons);

struct MessageBoxRequest {
  std::string text;     // ANSI
  std::string caption;  // ANSI
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::Information;
};

// Tests: when set, every MessageBox calls the hook instead of showing anything and
// answers what it returns. Pass an empty function to remove it.
using MessageBoxScript = std::function<MsgAnswer(const MessageBoxRequest&)>;
QV_UI_API void SetMessageBoxScript(MessageBoxScript script);

// True when boxes and dialogs can be shown (a QApplication exists, or a display or
// QT_QPA_PLATFORM is configured).
QV_UI_API bool HasDisplay();

}  // namespace qv::ui

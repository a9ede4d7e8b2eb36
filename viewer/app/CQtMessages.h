// The viewer's messages sink: message boxes over the main window, status texts in
// its status bar.
#pragma once

#include "platform/Messages.h"

class QWidget;

namespace qv {

class CQtMessages : public IMessages {
 public:
  MsgAnswer Show(const Message& message) override;
  void Status(std::string_view ansiText) override;
};

// The window that owns message boxes and dialogs: the active modal dialog, else the
// main frame.
QWidget* DialogOwner();

}  // namespace qv

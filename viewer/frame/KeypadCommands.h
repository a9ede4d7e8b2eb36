// The keypad's commands (Num +, Num -, Num *, Ctrl+Num +, Ctrl+Num *) for the views of
// a database window. Their menu shortcuts do not reach the views reliably (the keypad
// modifier does not match under every platform plug-in, and the tree itself takes + and
// - to expand and collapse), so the views' keys are filtered here: the shortcut is
// overridden and the key press runs the command of the accelerator table.
#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

namespace qv {

// The command of a key press that carries the keypad modifier; 0 for any other.
int KeypadCommand(const QKeyEvent& event);

class CKeypadCommands : public QObject {
 public:
  // `run` runs a command (when it is enabled).
  CKeypadCommands(QObject* parent, std::function<void(int)> run)
      : QObject(parent), m_run(std::move(run)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(int)> m_run;
};

}  // namespace qv

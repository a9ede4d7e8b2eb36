/*
 * Turns keypad key presses into commands from the accelerator table, matching both key and
 * modifiers.
 */
#include "viewer/frame/KeypadCommands.h"

#include <QKeyEvent>

#include "viewer/frame/MenuTables.h"

namespace qv {

int KeypadCommand(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods =
      event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                           Qt::MetaModifier | Qt::KeypadModifier);
  // Keys without the keypad modifier are left to normal handling.
  if (!(mods & Qt::KeypadModifier)) return 0;
  const QKeyCombination pressed(mods, Qt::Key(event.key()));
  for (const CommandKeys& k : Accelerators())
    for (const QKeyCombination& keys : k.keys)
      if ((keys.keyboardModifiers() & Qt::KeypadModifier) && keys == pressed) return k.id;
  return 0;
}

bool CKeypadCommands::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (const int id = KeypadCommand(*key)) {
      // Accepting the shortcut override keeps any shortcut from taking the key. The command runs
      // only on the following key press, so it runs once per press.
      key->accept();
      if (event->type() == QEvent::KeyPress) m_run(id);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qv

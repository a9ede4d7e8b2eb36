// The menus 128 (no database open) and 140 (database windows) and the context
// menus as tables: the texts with their "&" mnemonics and "\t" key names, and the
// key combinations of the accelerator tables.
#pragma once

#include <QKeySequence>
#include <span>

namespace qv {

enum class MenuKind { Item, Separator, Popup, EndPopup, RecentFiles, WindowList };

struct MenuEntry {
  MenuKind kind;
  int id;            // command number (Item)
  const char* text;  // UTF-8; Popup title or item text
};

struct CommandKeys {
  int id;
  QKeyCombination keys[2];
};

std::span<const MenuEntry> Menu128();
std::span<const MenuEntry> Menu140();
// Context menus of the tree (182; 103 for the root) and of the file list
// (141 folder contents, 142 volumes).
std::span<const MenuEntry> ContextMenu(int id);
// Every accelerator of the two command tables.
std::span<const CommandKeys> Accelerators();
// The item text of a command (first found in menu 140, then 128, then the context
// menus); nullptr if none.
const char* CommandText(int id);

}  // namespace qv

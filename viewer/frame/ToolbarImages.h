// Toolbar 128: its buttons and their images, which the menus show beside the same
// commands.
#pragma once

#include <QIcon>
#include <span>

namespace qv {

// Command numbers of the toolbar's buttons in order; 0 is a separator.
std::span<const int> ToolbarCommands();
// The button image of a command; a null icon for commands without a button.
QIcon ToolbarImage(int id);

}  // namespace qv

// The ">" menu of the search and select dialogs: one item per mask group (ids 45001,
// 45002, ... in list order, "%s (%s)" of name and masks), a separator and
// "&Upravit masky..." (433, id 45000), which opens the mask editor.
#pragma once

#include <functional>

#include "search/MaskGroup.h"

class QWidget;

namespace qv {

// Pops the menu up beside `button`; a chosen group goes to `use`.
void PopupMaskGroups(QWidget* owner, QWidget* button,
                     const std::function<void(const MaskGroup&)>& use);

}  // namespace qv

// The boxes every filter shows: about, "cannot be configured", and the helper that
// runs a configuration dialog 102 (OK 1 / Cancel 2) through platform/ui.
#pragma once

#include <cstdint>

#include "filters/common/FilterPlugin.h"
#include "platform/ui/DialogBox.h"

namespace qv::filter {

// Information box: caption entry 3, text entry `textEntry` (21, or 4 in some filters).
void ShowAbout(QvWindow window, uint32_t textEntry = 21);
// Information box: caption entry 2, text entry 22.
void ShowNotConfigurable(QvWindow window);
// An error box with the filter's display name (entry 1) as caption.
void ShowFilterError(QvWindow window, const char* ansiText);

// A dialog template with OK and Cancel placed at its bottom right; the caption is
// entry 2. Callers add their own controls.
ui::DialogTemplate ConfigurationDialog(int width, int height, const char* cancelText = "Storno");

}  // namespace qv::filter

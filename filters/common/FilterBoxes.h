// The boxes every filter shows: about, "cannot be configured", and the helpers that
// build and run a configuration dialog 102 (OK 1 / Cancel 2) through platform/ui.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "filters/common/FilterPlugin.h"
#include "filters/common/FilterSettings.h"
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

// A check box of a configuration dialog bound to one 32-bit setting (0 or 1).
struct SettingCheckBox {
  int id;
  std::string text;  // ANSI
  int x, y, width, height;
  uint32_t* value;
};

// Runs `dialog` with the check boxes placed before its own controls. Each box shows
// its setting when the dialog opens; OK stores 1 or 0 in every setting and saves
// `settings` under `key`; Cancel changes nothing. Returns 0, as Configure does.
int32_t CheckBoxConfiguration(QvWindow window, ui::DialogTemplate dialog,
                              const std::vector<SettingCheckBox>& boxes, const char* key,
                              std::span<const FilterSetting> settings);

// The preview size of a configuration dialog: edits widthId and heightId must each hold
// 1..2048, else the error box with text entry `errorEntry` is shown and false returned
// (the dialog stays open). On success *width and *height receive the values.
bool ReadPreviewSize(QvWindow window, ui::IDialogControls& controls, int widthId, int heightId,
                     uint32_t errorEntry, uint32_t* width, uint32_t* height);

}  // namespace qv::filter

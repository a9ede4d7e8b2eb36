// Controls that the viewer's dialogs build alike: every control carries its resource
// number as objectName, so tests find it by id.
#pragma once

#include <cstdint>
#include <initializer_list>

class QButtonGroup;
class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QWidget;

namespace qv {

struct Choice {
  int id;
  const char* text;  // UTF-8
  uint32_t value;
};

// A group box of radio buttons at (row, col) of `grid`; the button group's ids are the
// setting's values and the button of `current` is checked.
QButtonGroup* RadioGroup(QWidget* page, QGridLayout* grid, int row, int col, const char* title,
                         std::initializer_list<Choice> choices, uint32_t current);
// A check box `id` with a UTF-8 text, checked when `value` is not 0.
QCheckBox* CheckBox(QWidget* parent, int id, const char* text, uint32_t value);
// "OK" (1, default) and "Storno" (2) wired to accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace qv

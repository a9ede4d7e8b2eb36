/*
 * Builds the dialogs' standard controls and tags each with its number as objectName. RadioGroup
 * puts one group box in a grid cell and keys its button group by the setting values, so
 * checkedId() gives back the chosen value. CheckBox maps a nonzero value to checked, and
 * OkCancelButtons adds a default OK and a Storno button wired to the dialog.
 */
#include "viewer/app/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

QButtonGroup* RadioGroup(QWidget* page, QGridLayout* grid, int row, int col, const char* title,
                         std::initializer_list<Choice> choices, uint32_t current) {
  auto* box = new QGroupBox(QString::fromUtf8(title), page);
  auto* layout = new QVBoxLayout(box);
  // The group belongs to the page, since QButtonGroup is no widget; when no choice equals
  // `current`, no button is checked and checkedId() is -1.
  auto* group = new QButtonGroup(page);
  for (const Choice& c : choices) {
    auto* radio = new QRadioButton(QString::fromUtf8(c.text), box);
    radio->setObjectName(QString::number(c.id));
    // With choices of values 0, 1 and 2 and current 1, only the second button starts checked.
    radio->setChecked(c.value == current);
    group->addButton(radio, int(c.value));
    layout->addWidget(radio);
  }
  grid->addWidget(box, row, col);
  return group;
}

QCheckBox* CheckBox(QWidget* parent, int id, const char* text, uint32_t value) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(QString::number(id));
  box->setChecked(value != 0);
  return box;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("2"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace qv

/*
 * Builds two modal editors for mask groups: a list of all groups and a form for one group. The
 * list dialog copies the program's groups at construction, and its add, edit, copy and remove
 * buttons change only that copy. Each change rebuilds the list with Refill, which also picks the
 * selected row and enables the buttons. Add opens the single-group form on the new entry, and Edit
 * writes the form's result back only on OK. Only accept hands the copy back to the program, saves
 * it to the mask file and stores the window placement.
 */
#include "viewer/search/CMaskEditorDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/QtText.h"
#include "viewer/app/WindowPlacement.h"

namespace qv {
namespace {

// Upper length of the name and mask text fields; longer input is refused by the line edit itself.
constexpr int kMaxMaskText = 4096;
// The box of a failed "masks.cfg" write (its text is not in the string table).
constexpr uint32_t kMsgMaskFileWrite = 0;

// The numeric id becomes the button's object name, so it can be found by that number.
QPushButton* Button(QWidget* parent, int id, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::number(id));
  return b;
}

}  // namespace

bool EditMaskGroup(QWidget* parent, MaskGroup* group) {
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("205"));
  dlg.setWindowTitle(QString::fromUtf8("Upravit masku"));
  auto* grid = new QGridLayout(&dlg);
  auto* name = new QLineEdit(FromAnsi(group->name), &dlg);
  name->setObjectName(QStringLiteral("1277"));
  name->setMaxLength(kMaxMaskText);
  auto* masks = new QLineEdit(FromAnsi(group->masks), &dlg);
  masks->setObjectName(QStringLiteral("1204"));
  masks->setMaxLength(kMaxMaskText);
  masks->setMinimumWidth(300);
  auto* nameLabel = new QLabel(QString::fromUtf8("&Jméno:"), &dlg);
  nameLabel->setBuddy(name);
  auto* masksLabel = new QLabel(QString::fromUtf8("&Masky:"), &dlg);
  masksLabel->setBuddy(masks);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(name, 0, 1);
  grid->addWidget(masksLabel, 1, 0);
  grid->addWidget(masks, 1, 1);
  auto* box = new QGroupBox(QString::fromUtf8("Maska je zadána jako:"), &dlg);
  auto* boxLayout = new QVBoxLayout(box);
  QRadioButton* radios[3];
  const char* texts[3] = {"Wildcards (*,?)", "Část jména", "Regulární výraz"};
  const int ids[3] = {1200, 1201, 1205};
  for (int i = 0; i < 3; ++i) {
    radios[i] = new QRadioButton(QString::fromUtf8(texts[i]), box);
    radios[i]->setObjectName(QString::number(ids[i]));
    boxLayout->addWidget(radios[i]);
  }
  // A stored kind outside 0..2 selects the nearest radio; for example, kind 5 checks the third
  // one.
  radios[std::clamp(int(group->kind), 0, 2)]->setChecked(true);
  grid->addWidget(box, 2, 0, 1, 2);
  auto* buttons = new QDialogButtonBox(&dlg);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("1"));
  buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  grid->addWidget(buttons, 3, 0, 1, 2);
  // On cancel the group is left exactly as passed in.
  if (DoModalWithDialogFont(&dlg) != QDialog::Accepted) return false;
  group->name = ToAnsi(name->text());
  group->masks = ToAnsi(masks->text());
  // The radios share one parent and are therefore auto-exclusive, so at most one sets the kind.
  for (int i = 0; i < 3; ++i)
    if (radios[i]->isChecked()) group->kind = i;
  return true;
}

// The dialog starts at 520 by 320, and the anchors let the list stretch while the button rows
// follow the bottom and right edges on resize.
CMaskEditorDlg::CMaskEditorDlg(QWidget* parent) : CAnchorDialog(parent), m_groups(MaskGroups()) {
  setObjectName(QStringLiteral("204"));
  setWindowTitle(QString::fromUtf8("Upravit masky"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("1030"));
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* add = Button(this, 1024, "&Přidat...");
  m_edit = Button(this, 1026, "&Upravit...");
  m_copy = Button(this, 1027, "&Kopírovat");
  m_remove = Button(this, 1028, "&Vyjmout");
  auto* ok = Button(this, 1, "OK");
  auto* cancel = Button(this, 2, "Storno");
  ok->setDefault(true);
  resize(520, 320);
  m_list->setGeometry(10, 10, 500, 250);
  int x = 10;
  // Four buttons sit in one row at x = 10, 96, 182 and 268, with an 80-pixel width plus a 6-pixel
  // gap each.
  for (QPushButton* b : {add, m_edit, m_copy, m_remove}) {
    b->setGeometry(x, 270, 80, 28);
    AddAnchor(b, kAnchorBottom);
    x += 86;
  }
  ok->setGeometry(350, 270, 76, 28);
  cancel->setGeometry(434, 270, 76, 28);
  AddAnchor(m_list, kAnchorWidth | kAnchorHeight);
  AddAnchor(ok, kAnchorRight | kAnchorBottom);
  AddAnchor(cancel, kAnchorRight | kAnchorBottom);
  connect(add, &QPushButton::clicked, this, [this] { Add(); });
  connect(m_edit, &QPushButton::clicked, this, [this] { Edit(); });
  connect(m_copy, &QPushButton::clicked, this, [this] { Copy(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { Remove(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { Edit(); });
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  // Selects the first group, or nothing when there are none, which leaves the row buttons
  // disabled.
  Refill(m_groups.empty() ? -1 : 0);
}

// Rebuilds every row as "name - masks" and selects row `select`, where -1 means none.
void CMaskEditorDlg::Refill(int select) {
  m_list->clear();
  for (const MaskGroup& g : m_groups)
    m_list->addItem(FromAnsi(g.name) + QStringLiteral(" - ") + FromAnsi(g.masks));
  m_list->setCurrentRow(select);
  // Called directly because selecting -1 on an already empty selection need not emit
  // currentRowChanged.
  UpdateButtons();
}

void CMaskEditorDlg::UpdateButtons() {
  const bool any = m_list->currentRow() >= 0;
  m_edit->setEnabled(any);
  m_copy->setEnabled(any);
  m_remove->setEnabled(any);
}

void CMaskEditorDlg::Add() {
  // Appends a group named by Str with empty masks and kind 0, then selects it so Edit works on it.
  m_groups.push_back(MaskGroup{Str(357), "", 0});
  Refill(int(m_groups.size()) - 1);
  Edit();  // a cancelled editor leaves the new group
}

void CMaskEditorDlg::Edit() {
  const int row = m_list->currentRow();
  // Guards against no selection and against a row beyond the copied groups.
  if (row < 0 || size_t(row) >= m_groups.size()) return;
  if (EditMaskGroup(this, &m_groups[size_t(row)])) Refill(row);
}

void CMaskEditorDlg::Copy() {
  const int row = m_list->currentRow();
  if (row < 0 || size_t(row) >= m_groups.size()) return;
  // The duplicate goes to the end and becomes the selection.
  m_groups.push_back(m_groups[size_t(row)]);
  Refill(int(m_groups.size()) - 1);
}

void CMaskEditorDlg::Remove() {
  const int row = m_list->currentRow();
  if (row < 0 || size_t(row) >= m_groups.size()) return;
  m_groups.erase(m_groups.begin() + row);
  // Keeps the same index selected, or the new last row: with 3 groups, removing row 2 selects
  // min(2, 1) = 1; removing the only group gives min(0, -1) = -1, so nothing is selected.
  Refill(std::min(row, int(m_groups.size()) - 1));
}

void CMaskEditorDlg::accept() {
  // The program's list is replaced before saving, so a failed write still leaves the edited groups
  // in use for this session.
  MaskGroups() = m_groups;
  // The file is replaced through a temporary file: a failed write keeps the old one.
  const std::string path = MaskGroupsPath();
  if (!SaveMaskGroups(path, m_groups))
    ShowMessageText(kMsgMaskFileWrite,
                    Utf8ToAnsi("Soubor masek nelze uložit:\n\n" + path), MsgButtons::Ok,
                    MsgIcon::Error);
  SaveWindowPlacement(this, "Edit Masks", "Window Position");
  QDialog::accept();
}

void EditMaskGroups(QWidget* parent) {
  CMaskEditorDlg dlg(parent);
  dlg.setWindowModality(Qt::ApplicationModal);  // restoring the placement shows it
  RestoreWindowPlacement(&dlg, "Edit Masks", "Window Position");
  DoModalWithDialogFont(&dlg);
}

}  // namespace qv

/*
 * Implements the prompt for a search profile's name and the dialog that edits the list of saved
 * profiles. The list dialog works on its own copy of the profiles. Rename and Remove change that
 * copy and then call Refill, which rebuilds every row from it, so row numbers always match vector
 * indexes. accept records the current row, and Chosen maps that row back into the copy.
 * AskProfileName runs the name prompt, whose accept keeps the dialog open until the name passes
 * IsValidProfileName.
 */
#include "viewer/search/CSearchProfileDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/Messages.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/QtText.h"
#include "viewer/app/WindowPlacement.h"

namespace qv {
namespace {

// Caps how many characters can be typed into the name edit; the limit applies to the Qt text
// before ToAnsi converts it.
constexpr int kMaxProfileName = 4096;
constexpr char kPlacementSection[] = "Searches";

QPushButton* Button(QWidget* parent, int id, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::number(id));
  return b;
}

// Dialog 207: OK only with a valid name.
class CProfileNameDlg : public QDialog {
 public:
  // The edit starts with `name` converted by FromAnsi; Name() converts the text back with ToAnsi,
  // so the caller always gets a narrow string.
  CProfileNameDlg(QWidget* parent, const std::string& name) : QDialog(parent) {
    setObjectName(QStringLiteral("207"));
    setWindowTitle(QString::fromUtf8("Jméno profilu hledání"));
    auto* grid = new QGridLayout(this);
    m_name = new QLineEdit(FromAnsi(name), this);
    m_name->setObjectName(QStringLiteral("1277"));
    m_name->setMaxLength(kMaxProfileName);
    m_name->setMinimumWidth(280);
    auto* label = new QLabel(QString::fromUtf8("&Jméno:"), this);
    label->setBuddy(m_name);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("1"));
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);
  }

  std::string Name() const { return ToAnsi(m_name->text()); }

  // Returning without QDialog::accept leaves the prompt open. Focus goes back to the edit so the
  // name can be corrected. The check runs on the converted string, the same one Name() hands back.
  void accept() override {
    if (!IsValidProfileName(Name())) {
      ShowMessageText(0,
                      Utf8ToAnsi("Jméno profilu nesmí být prázdné ani začínat mezerou."),
                      MsgButtons::Ok, MsgIcon::Warning);
      m_name->setFocus();
      return;
    }
    QDialog::accept();
  }

 private:
  QLineEdit* m_name;
};

}  // namespace

// `name` is in and out: it fills the edit and is overwritten only on OK, so a cancel leaves the
// caller's string unchanged.
bool AskProfileName(QWidget* parent, std::string* name) {
  CProfileNameDlg dlg(parent, *name);
  if (DoModalWithDialogFont(&dlg) != QDialog::Accepted) return false;
  *name = dlg.Name();
  return true;
}

// The widgets get fixed geometry for the 440×300 starting size. The anchors then keep them in
// place on resize: the list stretches both ways, Rename and Remove follow the bottom edge, and OK
// and Storno follow the bottom-right corner. Refill(-1) on an empty list leaves no row current, so
// Rename and Remove start disabled.
CSearchProfileDlg::CSearchProfileDlg(QWidget* parent, std::vector<SearchProfile> profiles)
    : CAnchorDialog(parent), m_profiles(std::move(profiles)) {
  setObjectName(QStringLiteral("206"));
  setWindowTitle(QString::fromUtf8("Upravit profily hledání"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("1030"));
  m_rename = Button(this, 1026, "&Přejmenovat...");
  m_remove = Button(this, 1028, "&Vyjmout");
  m_ok = Button(this, 1, "OK");
  auto* cancel = Button(this, 2, "Storno");
  m_ok->setDefault(true);
  resize(440, 300);
  m_list->setGeometry(10, 10, 420, 240);
  m_rename->setGeometry(10, 262, 100, 28);
  m_remove->setGeometry(116, 262, 80, 28);
  m_ok->setGeometry(270, 262, 76, 28);
  cancel->setGeometry(354, 262, 76, 28);
  AddAnchor(m_list, kAnchorWidth | kAnchorHeight);
  AddAnchor(m_rename, kAnchorBottom);
  AddAnchor(m_remove, kAnchorBottom);
  AddAnchor(m_ok, kAnchorRight | kAnchorBottom);
  AddAnchor(cancel, kAnchorRight | kAnchorBottom);
  connect(m_rename, &QPushButton::clicked, this, [this] { Rename(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { Remove(); });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A double click goes through accept() just like OK, so the clicked row, being current, becomes
  // the choice and the placement is saved.
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  Refill(m_profiles.empty() ? -1 : 0);
}

bool CSearchProfileDlg::Run() {
  // Qt applies a modality change only to a window that is not yet shown, so it is set before the
  // placement restore shows the dialog.
  setWindowModality(Qt::ApplicationModal);  // restoring the placement shows it
  RestoreWindowPlacement(this, kPlacementSection, "Window Position");
  return DoModalWithDialogFont(this) == QDialog::Accepted;
}

const SearchProfile* CSearchProfileDlg::Chosen() const {
  // m_chosen stays -1 after a cancel, or after OK with no row current; both give nullptr.
  return m_chosen >= 0 && size_t(m_chosen) < m_profiles.size() ? &m_profiles[size_t(m_chosen)]
                                                                : nullptr;
}

// The explicit UpdateButtons call keeps the buttons right even when setCurrentRow does not change
// the row and so no currentRowChanged fires.
void CSearchProfileDlg::Refill(int select) {
  m_list->clear();
  for (const SearchProfile& p : m_profiles) m_list->addItem(FromAnsi(p.name));
  m_list->setCurrentRow(select);
  UpdateButtons();
}

void CSearchProfileDlg::UpdateButtons() {
  const bool any = m_list->currentRow() >= 0;
  m_rename->setEnabled(any);
  m_remove->setEnabled(any);
}

void CSearchProfileDlg::Rename() {
  const int row = m_list->currentRow();
  // The bounds check covers no current row (-1). The current name fills the prompt, and nothing
  // changes unless the prompt is accepted.
  if (row < 0 || size_t(row) >= m_profiles.size()) return;
  std::string name = m_profiles[size_t(row)].name;
  if (AskProfileName(this, &name)) {
    m_profiles[size_t(row)].name = name;
    // The list is rebuilt and the same row reselected, so the renamed profile stays current.
    Refill(row);
  }
}

void CSearchProfileDlg::Remove() {
  const int row = m_list->currentRow();
  if (row < 0 || size_t(row) >= m_profiles.size()) return;
  m_profiles.erase(m_profiles.begin() + row);
  // Selects the row now at the removed index, or the last row. Removing row 2 of 3 leaves 2
  // profiles and selects min(2, 1) = 1. Removing the only profile gives min(0, -1) = -1: no
  // selection, and the buttons turn off.
  Refill(std::min(row, int(m_profiles.size()) - 1));
}

void CSearchProfileDlg::accept() {
  // The placement is saved only here, so closing with Storno does not store the window's position.
  m_chosen = m_list->currentRow();
  SaveWindowPlacement(this, kPlacementSection, "Window Position");
  QDialog::accept();
}

}  // namespace qv

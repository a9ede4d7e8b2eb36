/*
 * A dialog that asks for a mask and the kind of mask, either typed in or taken from a mask group.
 * It opens with the kind last accepted and the saved combo history. The ">" button pops up the
 * mask-group menu, and a chosen group fills both the mask text and the kind. accept copies the
 * text and kind into members and saves the history and kind before closing, so Mask() and Kind()
 * reflect the last OK.
 */
#include "viewer/search/CSelectFilter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/StringTable.h"
#include "viewer/app/DialogFont.h"
#include "catalogue/Profile.h"
#include "viewer/app/ProfileLists.h"
#include "viewer/app/QtText.h"
#include "search/MaskGroup.h"
#include "viewer/search/MaskGroupMenu.h"

namespace qv {

CSelectFilter::CSelectFilter(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("180"));
  setWindowTitle(QString::fromUtf8("Označit soubory / jednotky"));
  // Any stored value outside 0..2 falls back to 0, the wildcard kind.
  m_kind = int(GetProfileInt("Filter", "Last Filter Type", 0));
  if (m_kind < 0 || m_kind > 2) m_kind = 0;
  auto* grid = new QGridLayout(this);
  auto* label = new QLabel(QString::fromUtf8("&Maska pro označení:"), this);
  m_combo = new QComboBox(this);
  m_combo->setObjectName(QStringLiteral("1204"));
  m_combo->setEditable(true);
  // Typing never adds combo entries by itself; the history is written only on accept.
  m_combo->setInsertPolicy(QComboBox::NoInsert);
  m_combo->setMinimumWidth(280);
  label->setBuddy(m_combo);
  m_groups = new QPushButton(QStringLiteral(">"), this);
  m_groups->setObjectName(QStringLiteral("1276"));
  m_groups->setFixedWidth(28);
  connect(m_groups, &QPushButton::clicked, this, [this] { PopupGroups(); });
  auto* box = new QGroupBox(QString::fromUtf8("Maska je &zadána jako:"), this);
  auto* boxLayout = new QVBoxLayout(box);
  // The array order defines the kind numbers: index 0 is wildcards, 1 is part of the name, 2 is a
  // regular expression. ShowKind and KindShown both rely on this mapping.
  const char* texts[3] = {"Wildcards (*,?)", "Část jména", "Regulární výraz"};
  const int ids[3] = {1200, 1201, 1205};
  for (int i = 0; i < 3; ++i) {
    m_radios[i] = new QRadioButton(QString::fromUtf8(texts[i]), box);
    m_radios[i]->setObjectName(QString::number(ids[i]));
    boxLayout->addWidget(m_radios[i]);
  }
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  auto* cancel = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(label, 0, 0, 1, 2);
  grid->addWidget(m_combo, 1, 0);
  grid->addWidget(m_groups, 1, 1);
  grid->addWidget(box, 2, 0, 1, 2);
  grid->addWidget(buttons, 3, 0, 1, 2);
  LoadComboHistory(m_combo, "Filter", "Last Filter");
  ShowKind(m_kind);
}

bool CSelectFilter::Run() { return DoModalWithDialogFont(this) == QDialog::Accepted; }

// The clamp makes an out-of-range kind, for example from a mask group, check the nearest radio.
// The radios share one parent, so Qt's auto-exclusivity unchecks the others.
void CSelectFilter::ShowKind(int kind) { m_radios[std::clamp(kind, 0, 2)]->setChecked(true); }

int CSelectFilter::KindShown() const {
  for (int i = 0; i < 3; ++i)
    if (m_radios[i]->isChecked()) return i;
  // Reached only if no radio is checked; in that case the wildcard kind is assumed.
  return 0;
}

void CSelectFilter::accept() {
  m_mask = ToAnsi(m_combo->currentText());
  m_kind = KindShown();
  SaveComboHistory(m_combo, "Filter", "Last Filter", 24);
  WriteProfileInt("Filter", "Last Filter Type", uint32_t(m_kind));
  QDialog::accept();
}

// Replaces only the edit text and the radio; the history list is left as it was until accept saves
// it.
void CSelectFilter::UseMaskGroup(const MaskGroup& group) {
  m_combo->setEditText(FromAnsi(group.masks));
  ShowKind(group.kind);
}

void CSelectFilter::PopupGroups() {
  PopupMaskGroups(this, m_groups, [this](const MaskGroup& group) { UseMaskGroup(group); });
}

}  // namespace qv

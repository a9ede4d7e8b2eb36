/*
 * Shows a masked password field and lets OK close the dialog only when the validator accepts the
 * typed text. PromptPassword runs it modally and reports whether a password was accepted.
 */
#include "viewer/dialogs/CPasswordDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "viewer/app/DialogFont.h"
#include "viewer/app/QtText.h"

namespace qv {

CPasswordDlg::CPasswordDlg(QWidget* owner, Validator validate)
    : QDialog(owner), m_validate(std::move(validate)) {
  setObjectName(QStringLiteral("162"));
  setWindowTitle(QString::fromUtf8("Databáze chráněná heslem"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QString::fromUtf8("&Vložte heslo:"), this);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("1000"));
  m_edit->setEchoMode(QLineEdit::Password);
  m_edit->setMaxLength(kPasswordMaxChars);
  label->setBuddy(m_edit);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(m_edit);
  layout->addWidget(buttons);
}

// The field is cleared on destruction too, so a cancelled dialog also drops the typed text.
CPasswordDlg::~CPasswordDlg() { m_edit->clear(); }

void CPasswordDlg::accept() {
  std::string typed = ToAnsi(m_edit->text());
  // Without a validator no password is ever accepted, and only Storno closes the dialog.
  const bool good = m_validate && m_validate(typed);
  // The ANSI copy is overwritten with zeros before it goes out of scope, whatever the outcome.
  std::fill(typed.begin(), typed.end(), '\0');
  if (!good) {
    // After a wrong password the text is selected, so the next try replaces it.
    m_edit->selectAll();
    m_edit->setFocus();
    return;
  }
  m_edit->clear();
  QDialog::accept();
}

bool PromptPassword(QWidget* owner, const CPasswordDlg::Validator& validate) {
  CPasswordDlg dlg(owner, validate);
  return DoModalWithDialogFont(&dlg) == QDialog::Accepted;
}

}  // namespace qv

// CPasswordDlg (dialog 162 "Databáze chráněná heslem"): asks for a catalogue's
// password. OK passes the typed text to the validator; a wrong one keeps the dialog
// open for another try (the validator has shown message 178).
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

namespace qv {

class CPasswordDlg : public QDialog {
 public:
  using Validator = std::function<bool(const std::string& typedAnsi)>;
  CPasswordDlg(QWidget* owner, Validator validate);
  ~CPasswordDlg() override;

  void accept() override;

 private:
  Validator m_validate;
  QLineEdit* m_edit;
};

inline constexpr int kPasswordMaxChars = 32;

// Runs the dialog; true once a password was accepted, false when cancelled.
bool PromptPassword(QWidget* owner, const CPasswordDlg::Validator& validate);

}  // namespace qv

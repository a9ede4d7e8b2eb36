// COpenWithDlg: asks for the program that opens a file which the desktop could not
// open. The command is split at blanks into the program and its arguments, and the
// file's path follows as one argument of its own; nothing goes through a shell, so
// no character of the path can change what runs. The last command is offered again
// (section "Open With", value "Command").
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;

namespace qv {

class COpenWithDlg : public QDialog {
 public:
  COpenWithDlg(QWidget* owner, const QString& fileName);

  // The command as typed (UTF-8).
  std::string Command() const;
  void accept() override;

 private:
  QLineEdit* m_edit;
};

inline constexpr uint32_t kMsgCannotStart = 2000;

// The program's argv: the command's words (blanks and tabs separate them), then `path`.
// Empty when the command has no word.
std::vector<std::string> OpenWithArgv(const std::string& command, const std::string& path);
// Starts the command on `path`; message 2000 when it cannot be started.
bool RunOpenWith(const std::string& command, const std::string& path);
// Asks for the command and starts it; false when cancelled or not started.
bool AskOpenWith(QWidget* owner, const std::string& path);

}  // namespace qv

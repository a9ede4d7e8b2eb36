/*
 * Asks for a program to open a file with, keeps the last command in the profile, and runs it
 * detached with the command's words plus the path as its argv. AskOpenWith shows the dialog,
 * RunOpenWith splits and spawns, and a failed start shows kMsgCannotStart naming the program.
 */
#include "viewer/dialogs/COpenWithDlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/StringTable.h"
#include "viewer/app/DialogFont.h"
#include "catalogue/Profile.h"
#include "viewer/app/QtText.h"

namespace qv {
namespace {
constexpr const char* kSection = "Open With";
constexpr const char* kValue = "Command";
}  // namespace

COpenWithDlg::COpenWithDlg(QWidget* owner, const QString& fileName) : QDialog(owner) {
  setObjectName(QStringLiteral("OpenWith"));
  setWindowTitle(QString::fromUtf8("Otevřít v programu"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(
      QString::fromUtf8(
          "Soubor %1 nemá přidružený program.\n&Zadejte příkaz programu, který ho otevře:")
          .arg(fileName),
      this);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("1000"));
  m_edit->setMaxLength(1023);
  m_edit->setText(FromAnsi(GetProfileString(kSection, kValue)));
  m_edit->selectAll();
  label->setBuddy(m_edit);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // OK stays disabled while the command is only blanks. The next line sets the first state,
  // because the saved command may be empty.
  connect(m_edit, &QLineEdit::textChanged, ok,
          [ok](const QString& t) { ok->setEnabled(!t.trimmed().isEmpty()); });
  ok->setEnabled(!m_edit->text().trimmed().isEmpty());
  layout->addWidget(label);
  layout->addWidget(m_edit);
  layout->addWidget(buttons);
}

std::string COpenWithDlg::Command() const { return m_edit->text().trimmed().toStdString(); }

void COpenWithDlg::accept() {
  // A blank command keeps the dialog open even if accept is reached some other way.
  if (Command().empty()) return;
  WriteProfileString(kSection, kValue, ToAnsi(m_edit->text().trimmed()));
  QDialog::accept();
}

// Splits at runs of blanks and tabs, with no quoting. For example, "gimp  -n" with "/a b" gives
// {"gimp", "-n", "/a b"}. A command of only blanks gives an empty argv, and no path is added.
std::vector<std::string> OpenWithArgv(const std::string& command, const std::string& path) {
  std::vector<std::string> argv;
  size_t at = 0;
  while (at < command.size()) {
    const size_t start = command.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    const size_t end = command.find_first_of(" \t", start);
    argv.push_back(
        command.substr(start, end == std::string::npos ? std::string::npos : end - start));
    at = end == std::string::npos ? command.size() : end;
  }
  if (!argv.empty()) argv.push_back(path);
  return argv;
}

bool RunOpenWith(const std::string& command, const std::string& path) {
  const std::vector<std::string> argv = OpenWithArgv(command, path);
  if (!argv.empty() && SpawnDetached(argv)) return true;
  // When nothing could be split, the message names the whole command instead of a program.
  const std::string program = argv.empty() ? command : argv.front();
  // The argv words are UTF-8, as Command returns them, so the name is converted to ANSI for the
  // message text.
  const std::string shown = ToAnsi(QString::fromUtf8(program.c_str()));
  ShowMessageText(kMsgCannotStart, Format(Str(kMsgCannotStart).c_str(), shown.c_str()));
  return false;
}

bool AskOpenWith(QWidget* owner, const std::string& path) {
  // The dialog names only the last path component, but the full path still goes to the command.
  const QString name = QFile::decodeName(path.c_str()).section(QLatin1Char('/'), -1);
  COpenWithDlg dlg(owner, name);
  if (DoModalWithDialogFont(&dlg) != QDialog::Accepted) return false;
  return RunOpenWith(dlg.Command(), path);
}

}  // namespace qv

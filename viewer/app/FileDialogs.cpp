/*
 * Converts the string table's pipe-separated filters into Qt's form and runs save dialogs built on
 * them. AskSaveFileName leaves the overwrite question to QFileDialog. AskSaveFileNameIn turns that
 * question off, lets the caller's `refuse` check the chosen path first, then asks the question
 * itself and reopens the dialog when the answer is No.
 */
#include "viewer/app/FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "viewer/app/QtText.h"

namespace qv {

QString FilterFromTable(const std::string& ansiFilter) {
  const QStringList parts = FromAnsi(ansiFilter).split('|');
  QStringList filters;
  // Pieces are read in pairs; an empty description or an unpaired last piece ends the list.
  // Example: "Text|*.txt|All (*.*)|*.*|" gives "Text (*.txt);;All (*.*)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString desc = parts[i];
    if (!desc.contains('(')) desc += QStringLiteral(" (%1)").arg(parts[i + 1]);
    filters << desc;
  }
  return filters.join(QStringLiteral(";;"));
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed,
                        const std::string& ansiFilter, const QString& defaultSuffix) {
  QFileDialog dlg(parent, title, proposed, FilterFromTable(ansiFilter));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  if (!defaultSuffix.isEmpty()) dlg.setDefaultSuffix(defaultSuffix);
  if (!proposed.isEmpty()) dlg.selectFile(proposed);
  // Cancelling, or accepting with nothing selected, returns an empty string.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().front();
}

QString AskSaveFileNameIn(QWidget* parent, const QString& title, const QString& folder,
                          const std::string& ansiFilter, const QString& defaultSuffix,
                          const std::function<bool(const QString&)>& refuse) {
  QFileDialog dlg(parent, title, folder, FilterFromTable(ansiFilter));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, after `refuse`
  if (!defaultSuffix.isEmpty()) dlg.setDefaultSuffix(defaultSuffix);
  // Each pass reopens the same dialog, so a No to the overwrite question lets the user pick again;
  // cancelling ends with an empty result.
  while (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
    const QString path = dlg.selectedFiles().front();
    // A refused path ends the whole dialog rather than asking again.
    if (refuse && refuse(path)) return {};
    if (!QFileInfo::exists(path)) return path;
    // Qt's own question (and its translation).
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QDir::toNativeSeparators(QFileInfo(path).fileName()));
    if (QMessageBox::warning(&dlg, dlg.windowTitle(), question,
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) == QMessageBox::Yes)
      return path;
  }
  return {};
}

}  // namespace qv

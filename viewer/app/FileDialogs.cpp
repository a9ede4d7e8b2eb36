#include "viewer/app/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "viewer/app/QtText.h"

namespace qv {

QString FilterFromTable(const std::string& ansiFilter) {
  const QStringList parts = FromAnsi(ansiFilter).split('|');
  QStringList filters;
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
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().front();
}

}  // namespace qv

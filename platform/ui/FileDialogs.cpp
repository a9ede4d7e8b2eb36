/*
 * Shows folder, open and save dialogs through Qt, or answers them from a test script. Each public
 * function packs its arguments into a FileDialogRequest and hands it to Run. Run uses the shared
 * script first. If there is no script and no QApplication can be had, it reports the dialog on
 * stderr and answers cancelled. Only otherwise does it open a Qt dialog.
 */
#include "platform/ui/FileDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <mutex>

#include "platform/ui/UiApp.h"

namespace qv::ui {
namespace {

std::mutex g_scriptMutex;
FileDialogScript g_script;

std::optional<std::string> Run(Window owner, const FileDialogRequest& r) {
  // The script is copied under the lock and called after the lock is released, so a script may
  // call SetFileDialogScript itself without deadlocking, and a concurrent replacement cannot
  // destroy the function while it runs.
  FileDialogScript script;
  {
    std::lock_guard lock(g_scriptMutex);
    script = g_script;
  }
  if (script) return script(r);
  if (!detail::EnsureApplication()) {
    detail::ReportNotShown("file dialog", r.title, r.initial, "Cancel");
    return std::nullopt;
  }
  QWidget* parent = detail::AsWidget(owner);
  const QString title = detail::FromAnsi(r.title);
  // The start path uses the file system's byte encoding, not the ANSI conversion used for the
  // title and filter; the chosen path is encoded back the same way below.
  const QString initial = QFile::decodeName(r.initial.c_str());
  const QString filter = detail::FromAnsi(r.filter);
  QString chosen;
  switch (r.kind) {
    case FileDialogKind::Folder:
      chosen = QFileDialog::getExistingDirectory(parent, title, initial);
      break;
    case FileDialogKind::Open:
      chosen = QFileDialog::getOpenFileName(parent, title, initial, filter);
      break;
    case FileDialogKind::Save:
      chosen = QFileDialog::getSaveFileName(parent, title, initial, filter);
      break;
  }
  // Qt returns an empty string when the user cancels, which becomes nullopt.
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen).toStdString();
}

}  // namespace

void SetFileDialogScript(FileDialogScript script) {
  std::lock_guard lock(g_scriptMutex);
  g_script = std::move(script);
}

std::optional<std::string> BrowseForFolder(Window owner, std::string_view title,
                                           const std::string& initial) {
  return Run(owner, {FileDialogKind::Folder, std::string(title), initial, {}});
}

std::optional<std::string> GetOpenFileName(Window owner, std::string_view title,
                                           std::string_view filter, const std::string& initial) {
  return Run(owner, {FileDialogKind::Open, std::string(title), initial, std::string(filter)});
}

std::optional<std::string> GetSaveFileName(Window owner, std::string_view title,
                                           std::string_view filter, const std::string& initial) {
  return Run(owner, {FileDialogKind::Save, std::string(title), initial, std::string(filter)});
}

}  // namespace qv::ui

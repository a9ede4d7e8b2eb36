/*
 * Runs the list's file commands on a CQuorvaneDoc's catalogue: checking for a thumbnail, copying
 * the whole catalogue, and showing or saving a file's stored contents or thumbnail. Each dialog is
 * answered first. Every read or write of the catalogue file then runs under the document's lock,
 * taken just around that call, so no dialog is shown while the lock is held.
 */
#include "viewer/browse/FileCommands.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Contents.h"
#include "catalogue/SaveCopy.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/app/FileDialogs.h"
#include "viewer/app/QtText.h"
#include "catalogue/ViewerSettings.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/SourceCommands.h"

namespace qv {
// Only whether reading the thumbnail size succeeds counts; the width and height read are
// discarded.
bool HasThumbnail(CQuorvaneDoc& doc, const CFileItem& item) {
  if (!doc.File() || item.IsFolderRow() || !item.HasDescription()) return false;
  std::lock_guard guard(doc.Lock());
  uint32_t w = 0, h = 0;
  return ReadThumbnailSize(*doc.File(), item, &w, &h);
}

SaveCopyResult WriteCopy(CQuorvaneDoc& doc, const std::string& target) {
  // The list of open catalogues starts with this document's own path and adds each child frame's
  // document, so the copy can refuse any of them.
  std::vector<std::string> open{doc.PathName()};
  CViewerApp* app = CViewerApp::Instance();
  if (app && app->MainFrame())
    for (CChildFrame* frame : app->MainFrame()->Children()) open.push_back(frame->DocumentPath());
  if (!doc.File()) return SaveCopyResult::OpenFailed;
  std::lock_guard guard(doc.Lock());
  return ::SaveCopy(*doc.File(), target, open);
}

void ShowContents(CChildFrame* frame, const CFileItem& item) {
  if (!item.HasContents()) return;  // opening at the source location comes with its own command
  CCatalogueFile* file = frame->Document()->File();
  if (!file) return;
  std::string written;
  std::unique_lock guard(frame->Document()->Lock());
  const bool ok = WriteContentsToShow(*file, item, &written);
  // Released before OpenFile so the catalogue is not locked while the written file is being
  // opened.
  guard.unlock();
  // Opened like a file at its source: not waited for, "open with" when the desktop has
  // no program for it.
  if (ok) OpenFile(frame, written);
}

void SaveSelectedContents(CChildFrame* frame) {
  CQuorvaneView* list = frame->GetListView();
  for (int row : list->SelectedRows()) {
    const CFileItem* f = list->Model()->FileAt(row);
    // The parent row, folders and files without stored contents are skipped; each remaining file
    // gets its own save dialog.
    if (!f || IsParentRow(*f) || f->IsFolderRow() || !f->HasContents()) continue;
    const QString path = AskSaveFileName(frame, QString::fromUtf8("Uloží obsah souboru do..."),
                                          FromAnsi(SafeFileName(f->m_name)), Str(352));
    // Cancelling one dialog ends the whole command, leaving later selected files unsaved.
    if (path.isEmpty()) return;
    std::lock_guard guard(frame->Document()->Lock());
    ::SaveContents(*frame->Document()->File(), *f, QFile::encodeName(path).toStdString());
  }
}

void SaveSelectedThumbnails(CChildFrame* frame) {
  CQuorvaneView* list = frame->GetListView();
  for (int row : list->SelectedRows()) {
    const CFileItem* f = list->Model()->FileAt(row);
    // HasThumbnail takes the lock itself, so it runs before the guard below is taken.
    if (!f || IsParentRow(*f) || !HasThumbnail(*frame->Document(), *f)) continue;
    const QString proposed = FromAnsi(SafeFileName(ThumbnailFileName(*f)));
    const QString path = AskSaveFileName(frame, QString::fromUtf8("Uloží náhled z databáze do souboru"),
                                          proposed, Str(353), QStr(356));
    if (path.isEmpty()) return;
    std::lock_guard guard(frame->Document()->Lock());
    ::SaveThumbnail(*frame->Document()->File(), *f, QFile::encodeName(path).toStdString());
  }
}

void SaveCopy(CChildFrame* frame, CQuorvaneDoc& doc) {
  // The default folder, no name proposed; a catalogue open here is refused (186) before
  // any question about replacing it.
  CViewerApp* app = CViewerApp::Instance();
  const QString path = AskSaveFileNameIn(
      frame, QStr(131), QFile::decodeName(Settings().defaultQvdFolder.c_str()), Str(428), QStr(146),
      [app, &doc](const QString& chosen) {
        const std::string target = QFile::encodeName(chosen).toStdString();
        // Refused when the chosen file is open in the program or is this document's own file,
        // compared as files through QFileInfo.
        const bool open = (app && app->IsDocumentOpen(target)) ||
                          QFileInfo(chosen) == QFileInfo(QFile::decodeName(doc.PathName().c_str()));
        if (open) ShowMessageText(kMsgAlreadyOpen, Str(kMsgAlreadyOpen));
        return open;
      });
  if (path.isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The copy's result is not checked here.
  WriteCopy(doc, QFile::encodeName(path).toStdString());
  QApplication::restoreOverrideCursor();
}

}  // namespace qv

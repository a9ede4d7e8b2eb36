#include "viewer/browse/FileCommands.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Contents.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/app/FileDialogs.h"
#include "viewer/app/QtText.h"
#include "viewer/app/ViewerSettings.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"

namespace qv {
bool HasThumbnail(CQuorvaneDoc& doc, const CFileItem& item) {
  if (!doc.File() || item.IsFolderRow() || !item.HasDescription()) return false;
  uint32_t w = 0, h = 0;
  return ReadThumbnailSize(*doc.File(), item, &w, &h);
}

bool WriteCopy(CQuorvaneDoc& doc, const std::string& target) {
  CViewerApp* app = CViewerApp::Instance();
  if ((app && app->IsDocumentOpen(target)) || target == doc.PathName()) {
    ShowMessageText(186, Str(186), MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  CCatalogueFile out;
  if (!out.Open(target, 1)) {
    ShowMessageText(114, Str(114));
    return false;
  }
  CCatalogueFile* file = doc.File();
  const int64_t size = file->Size();
  const bool ok = CopyRange(*file, 0, size, out, {}, [](uint64_t done, uint64_t total) {
    const unsigned percent = total == 0 || done > total ? 100u : unsigned(done * 100 / total);
    Messages().Status(Format(Str(422).c_str(), percent));
  });
  const bool closed = out.Close() == 0;
  if (ok && closed) {
    Messages().Status(Str(423));
    ShowMessageText(423, Str(423), MsgButtons::Ok, MsgIcon::Information);
    return true;
  }
  ::chmod(target.c_str(), 0600);
  ::unlink(target.c_str());
  ShowMessageText(115, Str(115));
  return false;
}

void ShowContents(CChildFrame* frame, const CFileItem& item) {
  if (!item.HasContents()) return;  // opening at the source location comes with its own command
  CCatalogueFile* file = frame->Document()->File();
  if (file) ::ShowContents(*file, item);
}

void SaveSelectedContents(CChildFrame* frame) {
  CQuorvaneView* list = frame->GetListView();
  for (int row : list->SelectedRows()) {
    const CFileItem* f = list->Model()->FileAt(row);
    if (!f || IsParentRow(*f) || f->IsFolderRow() || !f->HasContents()) continue;
    const QString path = AskSaveFileName(frame, QString::fromUtf8("Uloží obsah souboru do..."),
                                          FromAnsi(SafeFileName(f->m_name)), Str(352));
    if (path.isEmpty()) return;
    ::SaveContents(*frame->Document()->File(), *f, QFile::encodeName(path).toStdString());
  }
}

void SaveSelectedThumbnails(CChildFrame* frame) {
  CQuorvaneView* list = frame->GetListView();
  for (int row : list->SelectedRows()) {
    const CFileItem* f = list->Model()->FileAt(row);
    if (!f || IsParentRow(*f) || !HasThumbnail(*frame->Document(), *f)) continue;
    const QString proposed = FromAnsi(SafeFileName(ThumbnailFileName(*f)));
    const QString path = AskSaveFileName(frame, QString::fromUtf8("Uloží náhled z databáze do souboru"),
                                          proposed, Str(353), QStr(356));
    if (path.isEmpty()) return;
    ::SaveThumbnail(*frame->Document()->File(), *f, QFile::encodeName(path).toStdString());
  }
}

void SaveCopy(CChildFrame* frame, CQuorvaneDoc& doc) {
  const QString path = AskSaveFileName(frame, QStr(131), QFile::decodeName(Settings().defaultQvdFolder.c_str()),
                                        Str(428), QStr(146));
  if (path.isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  WriteCopy(doc, QFile::encodeName(path).toStdString());
  QApplication::restoreOverrideCursor();
}

}  // namespace qv

#include "viewer/frame/SourceCommands.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include "catalogue/CFolderNode.h"
#include "catalogue/RowText.h"
#include "catalogue/ViewerSettings.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/dialogs/COpenWithDlg.h"
#include "viewer/dialogs/CSourcePathsDlg.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/Commands.h"

namespace qv {
namespace {

enum : uint32_t {
  kMsgFolderNotOpened = 208,
  kMsgDefineNewPaths = 296,
  kStrOnline = 416,
  kStrOffline = 420,
  kStrOpen = 2040,
  kStrOpenWith = 2041,
  kStrShowInFolder = 2042,
  kStrCopyPath = 2043,
};

// How long the file manager may take to answer before its folder is opened instead.
constexpr int kFileManagerTimeoutMs = 5000;

// The folders from the volume's root down to `item` (a folder item; a volume: none).
std::vector<SourceEntry::Folder> FoldersOf(const TreeItem* item) {
  std::vector<SourceEntry::Folder> folders;
  for (const TreeItem* p = item; p && p->kind == TreeItem::kFolder; p = p->parent)
    folders.insert(folders.begin(), {p->folder->m_name, p->folder->IsArchive()});
  return folders;
}

// The selected folder item itself, located from its parent.
bool FolderItemEntry(const TreeItem* item, SourceEntry* entry) {
  if (!item || item->kind != TreeItem::kFolder) return false;
  entry->name = item->folder->m_name;
  entry->folder = !item->folder->IsArchive();
  entry->folders = FoldersOf(item->parent);
  return true;
}

// The tree's record of a volume (edits made to it last while the catalogue is open).
CVolumeRecord* TreeVolume(CLeftView* tree, uint32_t slot) {
  const TreeItem* root = tree->TreeModel()->Root();
  if (root->children.empty()) return nullptr;
  for (const auto& v : root->children.front()->children)
    if (v->volume && v->volume->m_slot == slot) return v->volume;
  return nullptr;
}

// Dialog 191: user name (1214, offered the volume's creator) and password (1215, masked).
bool AskFtpLogin(QWidget* parent, const CVolumeRecord& volume, FtpLogin* login) {
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("191"));
  dlg.setWindowTitle(QStringLiteral("Přihlášení na FTP server ") + FromAnsi(volume.m_sourceLabel));
  auto* user = new QLineEdit(FromAnsi(volume.m_createdBy), &dlg);
  user->setObjectName(QStringLiteral("1214"));
  auto* password = new QLineEdit(&dlg);
  password->setObjectName(QStringLiteral("1215"));
  password->setEchoMode(QLineEdit::Password);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Storno"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  auto* form = new QFormLayout(&dlg);
  form->addRow(QStringLiteral("Uživatelské jméno:"), user);
  form->addRow(QStringLiteral("Heslo:"), password);
  form->addRow(buttons);
  if (DoModalWithDialogFont(&dlg) != QDialog::Accepted) return false;
  login->set = true;
  login->user = user->text().toStdString();
  login->password = password->text().toStdString();
  return true;
}

// What a message may show of `target`: an address without its password, a path as it is.
std::string ShownTarget(const std::string& target) {
  const QUrl url(QString::fromStdString(target), QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.password().isEmpty()) return target;
  return url.toDisplayString(QUrl::RemovePassword).toStdString();
}

}  // namespace

std::string FtpUrl(const std::string& host, const std::string& path, const std::string& user,
                   const std::string& password) {
  QUrl url;
  url.setScheme(QStringLiteral("ftp"));
  QString name = QString::fromStdString(host);
  const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
  bool numeric = false;
  const int port = colon > 0 ? name.mid(colon + 1).toInt(&numeric) : 0;
  if (numeric) {
    url.setPort(port);
    name.truncate(colon);
  }
  url.setHost(name);
  QString serverPath = QString::fromStdString(path);
  if (!serverPath.startsWith(QLatin1Char('/'))) serverPath.prepend(QLatin1Char('/'));
  url.setPath(serverPath, QUrl::DecodedMode);
  if (!user.empty() || !password.empty()) {
    url.setUserName(QString::fromStdString(user), QUrl::DecodedMode);
    url.setPassword(QString::fromStdString(password), QUrl::DecodedMode);
  }
  return url.toString(QUrl::FullyEncoded).toStdString();
}

void OpenFile(QWidget* owner, const std::string& target, bool folder) {
  const QPointer<QWidget> guard(owner);
  // The reaping thread only queues the failure to the interface thread.
  auto onFailure = [guard, target, folder] {
    if (folder)
      ShowMessageText(kMsgFolderNotOpened, Format(Str(kMsgFolderNotOpened).c_str(),
                                                  Utf8ToAnsi(ShownTarget(target)).c_str()));
    else
      AskOpenWith(guard, target);
  };
  const bool started = SpawnDetached({"xdg-open", target}, [onFailure](int code) {
    if (code == 0) return;
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, onFailure, Qt::QueuedConnection);
  });
  if (!started) onFailure();
}

bool SourceEntryOfRow(CChildFrame* frame, int row, SourceEntry* entry, CVolumeRecord** volume) {
  const CFileItem* f = frame->GetListView()->Model()->FileAt(row);
  TreeItem* item = frame->VolumeTree()->SelectedItem();
  if (!f || !item || item->kind == TreeItem::kRoot || !item->volume) return false;
  *volume = item->volume;
  if (IsParentRow(*f)) return FolderItemEntry(item, entry);
  entry->name = f->m_name;
  entry->folder = IsFolderLike(*f) && !(f->IsFolderRow() && f->m_folder->IsArchive());
  entry->folders = FoldersOf(item);
  return true;
}

std::string AvailabilityLine(CChildFrame* frame, int listRow) {
  if (Settings().detectFileStatus != 1) return {};
  SourceEntry entry;
  CVolumeRecord* volume = nullptr;
  if (listRow < 0) {
    const TreeItem* item = frame->VolumeTree()->SelectedItem();
    if (!FolderItemEntry(item, &entry)) return {};
    volume = item->volume;
  } else {
    const CFileItem* f = frame->GetListView()->Model()->FileAt(listRow);
    if (!f || IsParentRow(*f) || !SourceEntryOfRow(frame, listRow, &entry, &volume)) return {};
  }
  return Str(LocateAtSource(*volume, entry).found ? kStrOnline : kStrOffline);
}

void OpenAtSource(CChildFrame* frame) {
  SourceEntry entry;
  CVolumeRecord* volume = nullptr;
  if (!SourceEntryOfRow(frame, frame->GetListView()->FocusedIndex(), &entry, &volume)) return;
  SourceLocation located = LocateAtSource(*volume, entry);
  while (!located.found) {
    if (ShowMessageText(kMsgDefineNewPaths, located.report + Str(kMsgDefineNewPaths),
                        MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
      return;
    if (!EditSourcePaths(frame, *volume)) return;  // refused or cancelled: nothing to retry
    located = LocateAtSource(*volume, entry);
  }
  if (located.ftp) {
    FtpLogin& login = frame->FtpLoginOf(volume->m_slot);
    if (!login.set && !AskFtpLogin(frame, *volume, &login)) return;
    OpenFile(frame,
             FtpUrl(AnsiToUtf8(volume->m_sourceLabel), AnsiToUtf8(located.path), login.user,
                    login.password),
             located.folder);
    return;
  }
  OpenFile(frame, located.path, located.folder);
}

void ShowInFolder(QWidget* owner, const std::string& path) {
  const QString file = QString::fromStdString(path);
  const QPointer<QWidget> guard(owner);
  const std::string folder = QFileInfo(file).absolutePath().toStdString();
  auto openFolder = [guard, folder] { OpenFile(guard, folder, true); };
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    openFolder();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs), qApp);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp, [watcher, openFolder] {
    if (watcher->isError()) openFolder();  // no file manager on the bus, or it failed
    watcher->deleteLater();
  });
}

void ShowSourceMenu(CChildFrame* frame, const QPoint& globalPos) {
  SourceEntry entry;
  CVolumeRecord* volume = nullptr;
  if (!SourceEntryOfRow(frame, frame->GetListView()->FocusedIndex(), &entry, &volume)) return;
  const SourceLocation located = LocateAtSource(*volume, entry);
  const bool local = located.found && !located.ftp;
  const QPointer<CChildFrame> guard(frame);
  const std::string path = located.path;

  QMenu menu(frame);
  menu.setObjectName(QString::number(cmd::kShellMenu));
  auto add = [&menu](uint32_t id, bool enabled, auto slot) {
    QAction* action = menu.addAction(QStr(id), slot);
    action->setObjectName(QString::number(id));
    action->setEnabled(enabled);
  };
  add(kStrOpen, true, [guard] {
    if (guard) OpenAtSource(guard);
  });
  add(kStrOpenWith, local && !located.folder, [guard, path] { AskOpenWith(guard, path); });
  menu.addSeparator();
  add(kStrShowInFolder, local, [guard, path] { ShowInFolder(guard, path); });
  add(kStrCopyPath, local,
      [path] { QGuiApplication::clipboard()->setText(QString::fromStdString(path)); });
  menu.exec(globalPos);
}

void EditSourcePathsOfSelection(CChildFrame* frame) {
  CQuorvaneView* list = frame->GetListView();
  CFileListModel* model = list->Model();
  if (model->Mode() == ListMode::Volumes && !list->SelectedRows().empty()) {
    for (int row : list->SelectedRows()) {
      CVolumeRecord* copy = model->VolumeAt(row);
      CVolumeRecord* record = copy ? TreeVolume(frame->VolumeTree(), copy->m_slot) : nullptr;
      if (record && EditSourcePaths(frame, *record)) copy->m_sourcePaths = record->m_sourcePaths;
    }
    return;
  }
  if (CVolumeRecord* current = frame->VolumeTree()->CurrentVolume())
    EditSourcePaths(frame, *current);
}

}  // namespace qv

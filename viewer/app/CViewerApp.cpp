#include "viewer/app/CViewerApp.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <unistd.h>

#include "catalogue/CQuorvaneDoc.h"
#include "platform/Messages.h"
#include "search/MaskGroup.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"
#include "viewer/app/CAboutDlg.h"
#include "viewer/app/CQtMessages.h"
#include "viewer/app/CSplashWnd.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/FileDialogs.h"
#include "catalogue/Profile.h"
#include "viewer/app/QtText.h"
#include "catalogue/ViewerSettings.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/browse/IconLists.h"
#include "viewer/dialogs/CPasswordDlg.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"

namespace qv {
namespace {

CViewerApp* g_app = nullptr;

// Qt's Czech "Zrušit" reads "Storno" here, as on every button of the program's own.
class CCancelText : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    if (qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(source, "Cancel") == 0)
      return QStringLiteral("Storno");
    return {};
  }
};

// Qt's own texts (file dialogs, standard buttons, edit menus) in the program's language,
// whatever the environment's locale: the program's own texts are Czech.
void InstallQtTranslation() {
  static bool installed = false;
  if (installed || !QCoreApplication::instance()) return;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_cs"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator)) {
    QCoreApplication::installTranslator(new CCancelText(QCoreApplication::instance()));
    installed = true;
    return;
  }
  delete translator;  // without the translations package Qt's texts stay English
}
constexpr const char* kRecentSection = "Recent File List";

std::string OwnProgramFile() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, size_t(n));
}

}  // namespace

CViewerApp::CViewerApp() { g_app = this; }

CViewerApp::~CViewerApp() {
  m_mainFrame.reset();
  SetMessages(nullptr);
  if (g_app == this) g_app = nullptr;
}

CViewerApp* CViewerApp::Instance() { return g_app; }

bool CViewerApp::InitInstance(const QStringList& args, bool showSplash) {
  // 1. The splash is left out for an embedded or automated start.
  if (args.contains(QStringLiteral("-Embedding")) || args.contains(QStringLiteral("-Automation")))
    showSplash = false;
  InstallQtTranslation();
  // 2. Settings, written straight back so that every value exists; the recent files.
  ViewerSettings& settings = Settings();
  settings = ViewerSettings();
  LoadSettings(&settings);
  SaveSettings(settings);
  LoadRecentFiles();
  // 4.-6. The main frame with its menus, its placement, dropped files.
  if (!m_messages) m_messages = std::make_unique<CQtMessages>();
  if (dynamic_cast<CConsoleMessages*>(&Messages()) != nullptr) SetMessages(m_messages.get());
  InitIconLists();
  m_mainFrame = std::make_unique<CMainFrame>(this);
  InitDialogFont(&settings);
  if (showSplash) CSplashWnd::ShowSplash(m_mainFrame.get());
  const bool placed = RestoreWindowPlacement(m_mainFrame.get(), "MainFrame", "Window Position");
  // 7. The command line: the first argument that is no switch names a catalogue.
  std::string fileArg;
  for (const QString& a : args) {
    if (a.startsWith('-') || a.startsWith('/')) {
      if (a.startsWith('/') && QFileInfo::exists(a)) fileArg = QFile::encodeName(a).toStdString();
      continue;
    }
    fileArg = QFile::encodeName(a).toStdString();
    break;
  }
  m_programFile = OwnProgramFile();
  m_programFolder = m_programFile.substr(0, m_programFile.rfind('/') + 1);
  // 8. The first instance cleans up the temporary folders of earlier runs.
  const bool first = m_lock.TryAcquire(TempBase(), "QVPViewMutex");
  if (!InitTempFolder(first)) {
    ShowMessageText(160, Str(160));
    return false;
  }
  // 11. Recent files that can no longer be read are dropped.
  PruneRecentFiles();
  // 12. The catalogue of the command line.
  if (!fileArg.empty()) OpenDocumentFile(fileArg);
  // 13. Shown as started unless a placement was restored.
  if (!placed) m_mainFrame->show();
  // 14. Running time and launch count.
  m_started.start();
  m_launchCount = GetProfileInt(kSettingsSection, "Launch Count", 0) + 1;
  WriteProfileInt(kSettingsSection, "Launch Count", m_launchCount);
  // 15. The mask groups.
  LoadMaskGroups();
  // 16. Without a catalogue the program's own file may be a self-viewing copy; a
  // plain program file carries none and nothing opens, silently.
  if (fileArg.empty() && m_mainFrame->Children().empty() && !m_programFile.empty() &&
      CQuorvaneDoc::HasEmbeddedCatalogue(m_programFile))
    OpenDocumentFile(m_programFile);
  m_mainFrame->UpdateActions();
  return true;
}

void CViewerApp::LoadMaskGroups() { qv::LoadMaskGroups(MaskGroupsPath(), &MaskGroups()); }

void CViewerApp::LoadRecentFiles() {
  m_recent.clear();
  for (size_t i = 1; i <= kRecentCount; ++i) {
    std::string path = GetProfileString(kRecentSection, Format("File%zu", i));
    if (!path.empty()) m_recent.push_back(path);
  }
}

void CViewerApp::SaveRecentFiles() {
  DeleteProfileSection(kRecentSection);
  for (size_t i = 0; i < m_recent.size() && i < kRecentCount; ++i)
    WriteProfileString(kRecentSection, Format("File%zu", i + 1), m_recent[i]);
  if (m_mainFrame) m_mainFrame->RebuildRecentMenu();
}

void CViewerApp::PruneRecentFiles() {
  std::erase_if(m_recent, [](const std::string& path) { return ::access(path.c_str(), R_OK) != 0; });
  SaveRecentFiles();
}

void CViewerApp::AddToRecentFiles(const std::string& path) {
  std::erase(m_recent, path);
  m_recent.insert(m_recent.begin(), path);
  if (m_recent.size() > kRecentCount) m_recent.resize(kRecentCount);
  SaveRecentFiles();
}

bool CViewerApp::IsDocumentOpen(const std::string& path) const {
  if (!m_mainFrame) return false;
  const QString canonical = QFileInfo(QFile::decodeName(path.c_str())).canonicalFilePath();
  for (CChildFrame* frame : m_mainFrame->Children()) {
    const QString open = QFileInfo(QFile::decodeName(frame->DocumentPath().c_str())).canonicalFilePath();
    if (!canonical.isEmpty() && open == canonical) return true;
  }
  return false;
}

bool CViewerApp::OpenDocumentFile(const std::string& rawPath) {
  if (!m_mainFrame) return false;
  const std::string path =
      QFile::encodeName(QFileInfo(QFile::decodeName(rawPath.c_str())).absoluteFilePath())
          .toStdString();
  for (CChildFrame* frame : m_mainFrame->Children()) {
    if (frame->DocumentPath() == path) {
      m_mainFrame->MdiArea()->setActiveSubWindow(
          qobject_cast<QMdiSubWindow*>(frame->parentWidget()));
      return true;
    }
  }
  auto doc = std::make_unique<CQuorvaneDoc>();
  doc->SetSelfPath(m_programFile);
  doc->SetPasswordPrompt([](const CQuorvaneDoc::PasswordValidator& validate) {
    return PromptPassword(DialogOwner(), validate);
  });
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = doc->OnOpenDocument(path);
    QApplication::restoreOverrideCursor();
    if (!ok) return false;
  }
  AddToRecentFiles(path);
  auto* frame = new CChildFrame(std::move(doc));
  if (!frame->Create()) {
    delete frame;
    return false;
  }
  QMdiSubWindow* sub = m_mainFrame->AddChild(frame);
  if (Settings().showMaximized) sub->showMaximized();
  else sub->show();
  frame->InitialUpdate();
  m_mainFrame->UpdateActions();
  return true;
}

void CViewerApp::OnFileOpen() {
  const QString path = QFileDialog::getOpenFileName(
      m_mainFrame.get(), QString(), QFile::decodeName(Settings().defaultQvdFolder.c_str()),
      FilterFromTable(Str(130)));
  if (!path.isEmpty()) OpenDocumentFile(QFile::encodeName(path).toStdString());
}

void CViewerApp::OnAppAbout() {
  CAboutDlg dlg(m_mainFrame.get(), this);
  DoModalWithDialogFont(&dlg);
}

void CViewerApp::OnMainFrameClosed() { m_lock.Release(); }

}  // namespace qv

// Opening catalogued items at their source location: the ftp address, the 296 loop
// into dialog 183 with a temporary folder as additional path, an archive member opening
// its archive; the menu of a row at its source, with a stand-in file manager on a private
// session bus; xdg-open is a stand-in that records its arguments.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "ViewerTestEnv.h"
#include "catalogue/CVolumeRecord.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Messages.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/SourceCommands.h"

namespace fs = std::filesystem;

namespace {

TEST(FtpUrl, LoginAndPathAreEncoded) {
  struct Case {
    std::string host, path, user, password;
  };
  const Case cases[] = {
      {"ftp.example.cz", "/pub/linux/debian.iso", "jana@x", "p:w/@#"},
      {"ftp.example.cz", "/pub/a b#c?.txt", "", ""},
      {"127.0.0.1:2121", "pub/x", "u", ""},
  };
  for (const Case& c : cases) {
    const QUrl url(QString::fromStdString(qv::FtpUrl(c.host, c.path, c.user, c.password)),
                   QUrl::StrictMode);
    SCOPED_TRACE(url.toString().toStdString());
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("ftp"));
    EXPECT_EQ(url.host().toStdString() + (url.port() > 0 ? ":" + std::to_string(url.port()) : ""),
              c.host);
    EXPECT_EQ(url.path().toStdString(), c.path[0] == '/' ? c.path : "/" + c.path);
    EXPECT_EQ(url.userName().toStdString(), c.user);
    EXPECT_EQ(url.password().toStdString(), c.password);
  }
  EXPECT_EQ(qv::FtpUrl("h", "/p", "", ""), "ftp://h/p");
}

class ViewerSource : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::ResetRegistry();
    m_dir = fs::path(qvtest::ViewerTestDir()) / "source";
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "bin");
    fs::create_directories(m_dir / "copy");
    std::ofstream(m_dir / "copy" / "a.txt") << "a";
    std::ofstream(m_dir / "copy" / "pack.zip") << "z";
    m_log = m_dir / "xdg-open.log";
    const fs::path script = m_dir / "bin" / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_log.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ((m_dir / "bin").string() + ":" + m_path).c_str(), 1);
  }
  void TearDown() override {
    if (m_app.MainFrame()) m_app.MainFrame()->close();
    setenv("PATH", m_path.c_str(), 1);
  }

  std::string WriteCatalogue() {
    qv::VolumeSpec volumeSpec;
    volumeSpec.record.m_name = "Data";
    volumeSpec.record.m_type = 3;
    volumeSpec.record.m_sourcePath = "D:\\Data";
    volumeSpec.record.m_sourcePaths.fill(std::string(260, '\0'));  // room for four paths
    qv::CVolumeWriter v(volumeSpec);
    qv::FileSpec a;
    a.name = "a.txt";
    v.AddFile(a);
    qv::FolderSpec zip;
    zip.name = "pack.zip";
    zip.attributes = 0x8020;
    v.BeginFolder(zip);
    qv::FileSpec in;
    in.name = "in.txt";
    v.AddFile(in);
    v.EndFolder();
    qv::CCatalogueWriter w;
    w.SetVolumeSlots(2);
    w.AddVolume([&v](uint32_t s) { return v.Build(s); });
    const std::string path = qvtest::ViewerTestDir() + "/source.qvd";
    EXPECT_TRUE(w.WriteTo(path));
    return path;
  }

  // The arguments the stand-in got, once it has written them.
  std::string Opened() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      std::ifstream in(m_log);
      std::stringstream text;
      text << in.rdbuf();
      if (!text.str().empty()) {
        fs::remove(m_log);
        return text.str();
      }
    }
    return {};
  }

  int RowOf(qv::CQuorvaneView* list, const std::string& name) {
    for (int r = 0; r < list->Model()->rowCount(); ++r)
      if (list->Model()->StoredName(r) == name) return r;
    return -1;
  }

  // Opens the catalogue with the volume's root folder shown and `name` focused.
  qv::CChildFrame* OpenAt(const std::string& name) {
    EXPECT_TRUE(m_app.InitInstance({}, false));
    m_app.MainFrame()->show();
    EXPECT_TRUE(m_app.OpenDocumentFile(WriteCatalogue()));
    qv::CChildFrame* frame = m_app.MainFrame()->ActiveChild();
    qv::CLeftView* tree = frame->VolumeTree();
    tree->setCurrentIndex(tree->TreeModel()->index(0, 0, tree->TreeModel()->index(0, 0)));
    frame->GetListView()->SelectOnly(RowOf(frame->GetListView(), name));
    return frame;
  }

  struct SourceMenu {
    QString name;
    std::vector<QString> ids;
    std::vector<bool> enabled;
  };
  // Runs command 32888 and records the menu it shows; chooses `choice` when it is enabled.
  SourceMenu RunSourceMenu(qv::CChildFrame* frame, const QString& choice = {}) {
    SourceMenu shown;
    QTimer::singleShot(0, [&shown, choice] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      shown.name = menu->objectName();
      QAction* chosen = nullptr;
      for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        shown.ids.push_back(a->objectName());
        shown.enabled.push_back(a->isEnabled());
        if (a->objectName() == choice && a->isEnabled()) chosen = a;
      }
      menu->close();
      if (chosen) chosen->trigger();
    });
    frame->RunIfEnabled(qv::cmd::kShellMenu);
    return shown;
  }

  fs::path m_dir, m_log;
  std::string m_path;
  qv::CScopedRecordingMessages m_messages;
  qv::CViewerApp m_app;
};

TEST_F(ViewerSource, NotFoundAsksForPathsThenOpensFromTheAdditionalPath) {
  qv::CChildFrame* frame = OpenAt("a.txt");
  qv::CLeftView* tree = frame->VolumeTree();
  qv::CQuorvaneView* list = frame->GetListView();

  // No: nothing is opened, nothing changes.
  m_messages.QueueAnswer(qv::MsgAnswer::No);
  frame->OnCommand(qv::cmd::kOpenAtSource);
  ASSERT_EQ(m_messages.Ids(), (std::vector<uint32_t>{296}));
  EXPECT_NE(m_messages.Shown()[0].text.find("D:\\Data\\a.txt"), std::string::npos);
  m_messages.Clear();

  // Yes: dialog 183 takes the temporary folder; locating is tried again and succeeds.
  m_messages.QueueAnswer(qv::MsgAnswer::Yes);
  bool dialogSeen = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dlg || dlg->objectName() != QStringLiteral("183")) return;
    poll.stop();
    dialogSeen = true;
    EXPECT_TRUE(dlg->windowTitle().endsWith(QStringLiteral(" Data")));
    EXPECT_FALSE(dlg->findChild<QLineEdit*>(QStringLiteral("1212"))->isEnabled());
    // A folder the code page cannot hold is refused and the dialog stays.
    auto* first = dlg->findChild<QLineEdit*>(QStringLiteral("1213"));
    first->setText(QStringLiteral("/tmp/\u4e2d"));
    dlg->accept();
    EXPECT_TRUE(dlg->isVisible());
    first->setText(QString::fromStdString((m_dir / "copy").string()));
    dlg->accept();
  });
  poll.start();
  frame->OnCommand(qv::cmd::kOpenAtSource);
  poll.stop();
  EXPECT_TRUE(dialogSeen);
  EXPECT_EQ(m_messages.Ids(), (std::vector<uint32_t>{296, 2030, 426}));
  EXPECT_EQ(Opened(), (m_dir / "copy" / "a.txt").string() + "\n");

  // The path stays while the catalogue is open: a member of pack.zip opens pack.zip.
  m_messages.Clear();
  tree->SelectChildFolder("pack.zip");
  ASSERT_EQ(list->Model()->Mode(), qv::ListMode::Folder);
  list->SelectOnly(RowOf(list, "in.txt"));
  emit list->Activated(list->FocusedIndex());  // a file without stored contents
  EXPECT_EQ(Opened(), (m_dir / "copy" / "pack.zip").string() + "\n");
  EXPECT_TRUE(m_messages.Ids().empty());
}

TEST_F(ViewerSource, SourceMenuOffersWhatTheLocatedRowAllows) {
  qv::CChildFrame* frame = OpenAt("a.txt");
  const std::vector<QString> ids = {"2040", "2041", "2042", "2043"};

  // Not found at its source: only "open", which asks for other paths (296).
  SourceMenu missing = RunSourceMenu(frame);
  EXPECT_EQ(missing.name, QStringLiteral("32888"));
  EXPECT_EQ(missing.ids, ids);
  EXPECT_EQ(missing.enabled, (std::vector<bool>{true, false, false, false}));
  m_messages.QueueAnswer(qv::MsgAnswer::No);
  RunSourceMenu(frame, "2040");
  EXPECT_EQ(m_messages.Ids(), (std::vector<uint32_t>{296}));

  // Found in the additional path: everything; the path goes to the clipboard.
  frame->VolumeTree()->CurrentVolume()->m_sourcePaths[0] = (m_dir / "copy").string();
  EXPECT_EQ(RunSourceMenu(frame, "2043").enabled, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            (m_dir / "copy" / "a.txt").string());
  RunSourceMenu(frame, "2040");
  EXPECT_EQ(Opened(), (m_dir / "copy" / "a.txt").string() + "\n");

  // The volume's own ".." row has no source entry of its own: no menu.
  qv::CQuorvaneView* list = frame->GetListView();
  bool enabled = true, checked = false;
  list->SelectOnly(RowOf(list, ".."));
  frame->UpdateCommand(qv::cmd::kShellMenu, &enabled, &checked);
  EXPECT_FALSE(enabled);
}

// FileManager1 on the bus: records the items it is asked to show and answers.
class CFileManagerStandIn : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QStringLiteral("org.freedesktop.FileManager1") ||
        message.member() != QStringLiteral("ShowItems"))
      return false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_calls.push_back(message.arguments());
    }
    connection.send(message.createReply());
    return true;
  }
  std::vector<QList<QVariant>> Calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }

 private:
  std::mutex m_mutex;
  std::vector<QList<QVariant>> m_calls;
};

// Runs again inside dbus-run-session, so that the session bus is a private one.
TEST_F(ViewerSource, ShowInFolderAsksTheFileManagerElseOpensTheFolder) {
  if (!std::getenv("QV_PRIVATE_SESSION_BUS")) {
    if (std::system("command -v dbus-run-session >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "dbus-run-session is not installed";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = "dbus-run-session -- env QV_PRIVATE_SESSION_BUS=1 '" + self +
                                "' --gtest_filter=ViewerSource." +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    EXPECT_EQ(std::system(command.c_str()), 0);
    return;
  }
  fs::rename(m_dir / "copy" / "a.txt", m_dir / "copy" / "a b#.txt");
  std::ofstream(m_dir / "copy" / "a.txt") << "a";
  qv::CChildFrame* frame = OpenAt("a.txt");
  frame->VolumeTree()->CurrentVolume()->m_sourcePaths[0] = (m_dir / "copy").string();

  // Nobody on the bus shows files: the folder goes to xdg-open.
  RunSourceMenu(frame, "2042");
  EXPECT_EQ(Opened(), (m_dir / "copy").string() + "\n");

  CFileManagerStandIn standIn;
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "standin");
  ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
  ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &standIn));
  const std::string path = (m_dir / "copy" / "a b#.txt").string();
  qv::ShowInFolder(frame, path);
  QElapsedTimer clock;
  clock.start();
  while (standIn.Calls().empty() && clock.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  const auto calls = standIn.Calls();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 2);
  EXPECT_EQ(calls[0][0].toStringList(),
            QStringList{QStringLiteral("file://") +
                        QString::fromStdString(path).replace(" ", "%20").replace("#", "%23")});
  EXPECT_EQ(calls[0][1].toString(), QString());
  // Answered: no folder is opened besides.
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(fs::exists(m_log));
  bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
  QDBusConnection::disconnectFromBus("standin");
}

}  // namespace

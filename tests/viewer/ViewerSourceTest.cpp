// Opening catalogued items at their source location: the ftp address, the 296 loop
// into dialog 183 with a temporary folder as additional path, an archive member opening
// its archive; the menu of a row at its source, with a stand-in file manager on a private
// session bus; xdg-open is a stand-in that records its arguments, except where the
// desktop's own xdg-open is run without any handler. An FTP volume is opened against a
// real server (pyftpdlib) and its address fetched with curl.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

#include "TestDataPath.h"
#include "ViewerTestEnv.h"
#include "catalogue/CVolumeRecord.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/SourceCommands.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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

  // A catalogue of the one volume `record`, filled by `fill`.
  static std::string WriteVolume(const CVolumeRecord& record,
                                 const std::function<void(qv::CVolumeWriter&)>& fill) {
    CVolumeRecord withRoom = record;
    withRoom.m_sourcePaths.fill(std::string(260, '\0'));  // room for four paths
    return WriteVolumes({withRoom}, fill);
  }

  // A catalogue of `records` as they are (each filled by `fill`).
  static std::string WriteVolumes(const std::vector<CVolumeRecord>& records,
                                  const std::function<void(qv::CVolumeWriter&)>& fill) {
    std::vector<std::unique_ptr<qv::CVolumeWriter>> writers;
    qv::CCatalogueWriter w;
    w.SetVolumeSlots(uint32_t(records.size() + 1));
    for (const CVolumeRecord& record : records) {
      qv::VolumeSpec volumeSpec;
      volumeSpec.record = record;
      writers.push_back(std::make_unique<qv::CVolumeWriter>(volumeSpec));
      fill(*writers.back());
      w.AddVolume([v = writers.back().get()](uint32_t s) { return v->Build(s); });
    }
    const std::string path = qvtest::ViewerTestDir() + "/source.qvd";
    EXPECT_TRUE(w.WriteTo(path));
    return path;
  }

  // Runs `command` and hands each modal dialog `name` it opens, in turn, to the next of
  // `handlers` (which closes it); the number of dialogs seen. A dialog that opens after
  // the command has returned is waited for up to `waitMs`.
  static size_t WithDialogs(const QString& name, const std::function<void()>& command,
                            const std::vector<std::function<void(QDialog*)>>& handlers,
                            int waitMs = 0) {
    size_t seen = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dlg || dlg->objectName() != name || !dlg->isVisible()) return;
      if (seen < handlers.size()) handlers[seen](dlg);
      ++seen;
      if (dlg->isVisible()) dlg->reject();
    });
    poll.start();
    command();
    QElapsedTimer clock;
    clock.start();
    while (seen < handlers.size() && clock.elapsed() < waitMs)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    return seen;
  }

  // Volume "Data" from D:\Data: a.txt and pack.zip holding in.txt.
  static std::string WriteCatalogue() {
    CVolumeRecord record;
    record.m_name = "Data";
    record.m_type = 3;
    record.m_sourcePath = "D:\\Data";
    return WriteVolume(record, [](qv::CVolumeWriter& v) {
      v.AddFile(File("a.txt"));
      qv::FolderSpec zip;
      zip.name = "pack.zip";
      zip.attributes = 0x8020;
      v.BeginFolder(zip);
      v.AddFile(File("in.txt"));
      v.EndFolder();
    });
  }

  static qv::FileSpec File(const std::string& name) {
    qv::FileSpec f;
    f.name = name;
    return f;
  }

  // The arguments the stand-in got, once it has written them.
  std::string Opened() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      const std::string text = ReadAll(m_log);
      if (!text.empty()) {
        fs::remove(m_log);
        return text;
      }
    }
    return {};
  }

  int RowOf(qv::CQuorvaneView* list, const std::string& name) {
    for (int r = 0; r < list->Model()->rowCount(); ++r)
      if (list->Model()->StoredName(r) == name) return r;
    return -1;
  }

  // Opens `catalogue` (default: WriteCatalogue) with the volume's root folder shown and
  // `name` focused.
  qv::CChildFrame* OpenAt(const std::string& name, const std::string& catalogue = {}) {
    EXPECT_TRUE(m_app.InitInstance({}, false));
    m_app.MainFrame()->show();
    EXPECT_TRUE(m_app.OpenDocumentFile(catalogue.empty() ? WriteCatalogue() : catalogue));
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

// A program started without a shell, its output into `log`; killed and reaped when the
// object goes, whatever the test did.
class CChildProcess {
 public:
  CChildProcess() = default;
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;
  ~CChildProcess() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }

  bool Start(const std::vector<std::string>& argv, const std::string& log) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int rc = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) m_pid = 0;
    return rc == 0;
  }
  bool Running() {
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) m_pid = 0;  // reaped
    return m_pid > 0;
  }
  // The exit status once the program has ended; -1 when it did not end normally.
  int Wait() {
    int status = 0;
    const bool ended = m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid;
    m_pid = 0;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = 0;
};

// A TCP port on 127.0.0.1 that nobody listens on now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// The Python that has pyftpdlib: the one on PATH, else the system's own; "" without.
std::string PythonWithFtpServer() {
  for (const char* python : {"python3", "/usr/bin/python3"})
    if (std::system((std::string(python) + " -c 'import pyftpdlib' >/dev/null 2>&1").c_str()) == 0)
      return python;
  return {};
}

// Standard error goes into a file while the object lives.
class CCapturedStderr {
 public:
  explicit CCapturedStderr(const fs::path& file) {
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~CCapturedStderr() {
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
  }

 private:
  int m_saved = -1;
};

// A file of an FTP volume through a real server: the login asked once (1214 offers the
// volume's creator), the address handed to xdg-open fetches the file's bytes with curl,
// and the password reaches no file of the registry or temporary folders and no stderr.
TEST_F(ViewerSource, AnFtpFileOpensThroughItsAddressWithTheLogin) {
  const std::string python = PythonWithFtpServer();
  if (python.empty()) GTEST_SKIP() << "pyftpdlib is not installed";
  if (std::system("command -v curl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no curl";
  const std::string user = "jana@x", password = "p:w/@#";
  const std::string bytes = std::string("FTP \0\xff bytes\r\n", 15);
  fs::create_directories(m_dir / "server" / "pub");
  std::ofstream(m_dir / "server" / "pub" / "README", std::ios::binary) << bytes;

  const int port = FreePort();
  ASSERT_GT(port, 0);
  CChildProcess server;
  ASSERT_TRUE(
      server.Start({python, "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(port), "-u",
                    user, "-P", password, "-d", (m_dir / "server").string()},
                   (m_dir / "server.log").string()));
  QElapsedTimer clock;
  clock.start();
  while (!Accepts(port) && server.Running() && clock.elapsed() < 20000) ::usleep(50000);
  ASSERT_TRUE(Accepts(port)) << ReadAll(m_dir / "server.log");

  CVolumeRecord record;
  record.m_name = "Server";
  record.m_type = 100;
  record.m_sourceLabel = "127.0.0.1:" + std::to_string(port);
  record.m_sourcePath = "/";
  record.m_createdBy = user;
  const std::string catalogue = WriteVolume(record, [](qv::CVolumeWriter& v) {
    qv::FolderSpec pub;
    pub.name = "pub";
    v.BeginFolder(pub);
    v.AddFile(File("README"));
    v.EndFolder();
  });

  std::string url;
  {
    const CCapturedStderr capture(m_dir / "stderr.txt");
    qv::CChildFrame* frame = OpenAt("pub", catalogue);
    ASSERT_TRUE(frame->VolumeTree()->SelectChildFolder("pub"));
    frame->GetListView()->SelectOnly(RowOf(frame->GetListView(), "README"));
    const auto open = [frame] { frame->OnCommand(qv::cmd::kOpenAtSource); };
    EXPECT_EQ(WithDialogs(QStringLiteral("191"), open, {[&](QDialog* dlg) {
                            EXPECT_EQ(dlg->findChild<QLineEdit*>("1214")->text().toStdString(),
                                      user);
                            auto* secret = dlg->findChild<QLineEdit*>("1215");
                            EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
                            secret->setText(QString::fromStdString(password));
                            dlg->accept();
                          }}),
              1u);
    url = Opened();
    EXPECT_EQ(WithDialogs(QStringLiteral("191"), open, {}), 0u);  // the login is kept
    EXPECT_EQ(Opened(), url);
    EXPECT_EQ(url.empty() ? 0 : url.back(), '\n');
    if (!url.empty()) url.pop_back();
    m_app.MainFrame()->close();  // the settings are written
  }
  const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  EXPECT_EQ(parsed.host().toStdString() + ":" + std::to_string(parsed.port()),
            record.m_sourceLabel);
  EXPECT_EQ(parsed.path(), QStringLiteral("/pub/README"));

  CChildProcess curl;
  ASSERT_TRUE(curl.Start({"curl", "--silent", "--show-error", "--max-time", "30", "--output",
                          (m_dir / "fetched").string(), url},
                         (m_dir / "curl.log").string()));
  EXPECT_EQ(curl.Wait(), 0) << ReadAll(m_dir / "curl.log");
  EXPECT_EQ(ReadAll(m_dir / "fetched"), bytes);

  const std::string encoded =
      QUrl::toPercentEncoding(QString::fromStdString(password)).toStdString();
  const std::string stderrText = ReadAll(m_dir / "stderr.txt");
  EXPECT_EQ(stderrText.find(password), std::string::npos) << stderrText;
  EXPECT_EQ(stderrText.find(encoded), std::string::npos) << stderrText;
  int files = 0;
  for (const char* variable : {"QV_REGISTRY_DIR", "TMPDIR"})
    for (const auto& e : fs::recursive_directory_iterator(std::getenv(variable))) {
      if (!e.is_regular_file()) continue;
      ++files;
      const std::string text = ReadAll(e.path());
      EXPECT_EQ(text.find(password), std::string::npos) << e.path();
      EXPECT_EQ(text.find(encoded), std::string::npos) << e.path();
    }
  EXPECT_GT(files, 0);  // user.reg at least
}

// The bundled sample's FTP volume names its server: its file opens as an ftp address there.
TEST_F(ViewerSource, TheSamplesFtpFileOpensOnItsServer) {
  qv::CChildFrame* frame = OpenAt("Dokumenty", qvtest::TestDataPath("../../samples/sample.qvd"));
  ASSERT_TRUE(frame->VolumeTree()->SelectVolumeSlot(2));
  ASSERT_TRUE(frame->VolumeTree()->SelectChildFolder("pub"));
  frame->GetListView()->SelectOnly(RowOf(frame->GetListView(), "README"));
  EXPECT_EQ(
      WithDialogs(QStringLiteral("191"), [frame] { frame->OnCommand(qv::cmd::kOpenAtSource); },
                  {[](QDialog* dlg) { dlg->accept(); }}),
      1u);
  EXPECT_EQ(Opened(), "ftp://ftp.example.cz/pub/README\n");
}

// Dialog 183 from the volume list: one dialog per selected volume, the list's copies
// follow; Cancel changes nothing; an FTP volume (335) and a record without room for
// additional paths (294) get no dialog.
TEST_F(ViewerSource, SourcePathsDialogPerSelectedVolumeCancelAndRefusals) {
  std::vector<CVolumeRecord> records(4);
  const char* const names[] = {"Data", "Kopie", "Pub", "Stará"};
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].m_name = qv::Utf8ToAnsi(names[i]);
    records[i].m_type = i == 2 ? 100 : 3;
    records[i].m_sourcePath = "D:\\" + records[i].m_name;
    if (i != 3) records[i].m_sourcePaths.fill(std::string(260, '\0'));
  }
  const std::string catalogue = WriteVolumes(records, [](qv::CVolumeWriter&) {});
  ASSERT_TRUE(m_app.InitInstance({}, false));
  ASSERT_TRUE(m_app.OpenDocumentFile(catalogue));
  qv::CChildFrame* frame = m_app.MainFrame()->ActiveChild();
  qv::CQuorvaneView* list = frame->GetListView();
  ASSERT_EQ(list->Model()->Mode(), qv::ListMode::Volumes);
  const int data = RowOf(list, "Data"), copy = RowOf(list, "Kopie");
  const auto runOn = [&](std::vector<int> rows,
                         const std::vector<std::function<void(QDialog*)>>& handlers) {
    list->SelectRows(rows, rows.front());
    return WithDialogs(
        QStringLiteral("183"), [&] { frame->RunIfEnabled(qv::cmd::kSourcePaths); }, handlers);
  };
  const auto edit = [](QDialog* dlg, const char* id) {
    return dlg->findChild<QLineEdit*>(QString::fromLatin1(id));
  };

  const std::string first = (m_dir / "copy").string(), fourth = (m_dir / "bin").string();
  QStringList titles;
  EXPECT_EQ(runOn({data, copy}, {[&](QDialog* dlg) {
                                   titles << dlg->windowTitle();
                                   EXPECT_EQ(edit(dlg, "1212")->text(), QStringLiteral("D:\\Data"));
                                   edit(dlg, "1213")->setText(QString::fromStdString(first));
                                   dlg->accept();
                                 },
                                 [&](QDialog* dlg) {
                                   titles << dlg->windowTitle();
                                   edit(dlg, "1219")->setText(QString::fromStdString(fourth));
                                   dlg->accept();
                                 }}),
            2u);
  EXPECT_EQ(titles, QStringList({QString::fromUtf8("Další zdrojové cesty k jednotce Data"),
                                 QString::fromUtf8("Další zdrojové cesty k jednotce Kopie")}));
  EXPECT_EQ(m_messages.Ids(), (std::vector<uint32_t>{426, 426}));
  EXPECT_EQ(list->Model()->VolumeAt(data)->m_sourcePaths[0], first);
  EXPECT_EQ(list->Model()->VolumeAt(copy)->m_sourcePaths[3], fourth);
  EXPECT_EQ(list->Model()->VolumeAt(copy)->m_sourcePaths[0], std::string(1, '\0'));

  // Cancel: the dialog shows the paths as they are, and nothing changes.
  m_messages.Clear();
  EXPECT_EQ(runOn({data}, {[&](QDialog* dlg) {
                    EXPECT_EQ(edit(dlg, "1213")->text().toStdString(), first);
                    edit(dlg, "1213")->setText(QStringLiteral("/elsewhere"));
                    dlg->reject();
                  }}),
            1u);
  EXPECT_TRUE(m_messages.Ids().empty());
  EXPECT_EQ(list->Model()->VolumeAt(data)->m_sourcePaths[0], first);

  for (const auto& [name, message] :
       {std::pair<const char*, uint32_t>{"Pub", 335}, {"Stará", 294}}) {
    m_messages.Clear();
    EXPECT_EQ(runOn({RowOf(list, qv::Utf8ToAnsi(name))}, {}), 0u) << name;
    EXPECT_EQ(m_messages.Ids(), (std::vector<uint32_t>{message})) << name;
  }
}

// Cancel in the login dialog opens nothing and the next try asks again; an empty user
// name and password give an address without a login, and are not asked for again.
TEST_F(ViewerSource, AnFtpLoginCancelledIsAskedAgainAndAnEmptyOneIsKept) {
  CVolumeRecord record;
  record.m_name = "Pub";
  record.m_type = 100;
  record.m_sourceLabel = "ftp.example.cz";
  record.m_sourcePath = "/pub";
  record.m_createdBy = "jana";
  qv::CChildFrame* frame = OpenAt(
      "README", WriteVolume(record, [](qv::CVolumeWriter& v) { v.AddFile(File("README")); }));
  const auto open = [frame] { frame->OnCommand(qv::cmd::kOpenAtSource); };
  EXPECT_EQ(WithDialogs(QStringLiteral("191"), open, {[](QDialog* dlg) { dlg->reject(); }}), 1u);
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(fs::exists(m_log));
  EXPECT_EQ(WithDialogs(QStringLiteral("191"), open, {[](QDialog* dlg) {
                          dlg->findChild<QLineEdit*>(QStringLiteral("1214"))->clear();
                          dlg->accept();
                        }}),
            1u);
  EXPECT_EQ(Opened(), "ftp://ftp.example.cz/pub/README\n");
  EXPECT_EQ(WithDialogs(QStringLiteral("191"), open, {}), 0u);
  EXPECT_EQ(Opened(), "ftp://ftp.example.cz/pub/README\n");
  EXPECT_TRUE(m_messages.Ids().empty());
}

// A folder that cannot be opened is named in message 208; an address without its password.
TEST_F(ViewerSource, AFolderThatCannotBeOpenedIsNamedWithoutAPassword) {
  setenv("PATH", "", 1);  // no xdg-open to start
  const struct {
    std::string target, shown;
  } cases[] = {
      {qv::FtpUrl("ftp.example.cz", "/pub/", "jana@x", "p:w/@#"),
       "ftp://jana%40x@ftp.example.cz/pub/"},
      {qv::FtpUrl("ftp.example.cz", "/pub/", "", ""), "ftp://ftp.example.cz/pub/"},
      {"/srv/a b%40:x@y", "/srv/a b%40:x@y"},
  };
  for (const auto& c : cases) {
    m_messages.Clear();
    qv::OpenFile(nullptr, c.target, true);
    ASSERT_EQ(m_messages.Ids(), (std::vector<uint32_t>{208})) << c.target;
    const std::string text = m_messages.Shown()[0].text;
    EXPECT_NE(text.find("\n" + c.shown + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("p%3Aw"), std::string::npos) << text;
  }
}

// The desktop's own xdg-open with no program for the file's type (an empty home, no
// system associations, no browser) fails, and the open-with dialog asks for one.
TEST_F(ViewerSource, TheRealXdgOpenWithoutAHandlerEndsInTheOpenWithDialog) {
  setenv("PATH", m_path.c_str(), 1);  // not the stand-in
  if (std::system("command -v xdg-open >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xdg-open is not installed";
  const fs::path source = m_dir / "disk";
  fs::create_directories(source);
  std::ofstream(source / "data.qvzz", std::ios::binary) << std::string("\x01\x02\0\xfe", 4);
  const qvtest::CDesktopWithoutHandlers desktop((m_dir / "desktop").string());

  CVolumeRecord record;
  record.m_name = "Disk";
  record.m_type = 3;
  record.m_sourcePath = source.string();
  const std::string catalogue =
      WriteVolume(record, [](qv::CVolumeWriter& v) { v.AddFile(File("data.qvzz")); });
  qv::CChildFrame* frame = OpenAt("data.qvzz", catalogue);

  QString asked;
  EXPECT_EQ(WithDialogs(
                QStringLiteral("OpenWith"), [frame] { frame->OnCommand(qv::cmd::kOpenAtSource); },
                {[&asked](QDialog* dlg) {
                  for (const QLabel* label : dlg->findChildren<QLabel*>()) asked += label->text();
                  dlg->reject();
                }},
                30000),
            1u);
  EXPECT_TRUE(asked.contains(QStringLiteral("data.qvzz"))) << asked.toStdString();
  EXPECT_TRUE(m_messages.Ids().empty());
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

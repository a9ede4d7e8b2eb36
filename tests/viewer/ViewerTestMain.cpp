/*
 * Sets up one shared environment for the whole viewer test run and provides the helpers declared
 * in ViewerTestEnv.h. A gtest global environment creates a temporary folder with reg and tmp
 * subfolders, points the registry and TMPDIR there, selects the offscreen Qt platform and creates
 * the QApplication before the first test; it deletes them after the last test. ResetRegistry
 * reuses that folder, so it relies on SetUp having run. CModelChecks turns qt.modeltest warnings
 * into gtest failures through a file-scope pointer to the previous message handler, which is why
 * only one checker may exist at a time.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "ViewerTestEnv.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"

namespace qvtest {
namespace {

// Filled in by ViewerEnvironment::SetUp and empty before that, so ViewerTestDir and ResetRegistry
// only give usable paths once the environment has been set up.
std::string g_dir;

class ViewerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable array rather than
    // a string literal.
    char pattern[] = "/tmp/qvviewer-XXXXXX";
    g_dir = ::mkdtemp(pattern);
    std::filesystem::create_directories(g_dir + "/reg");
    std::filesystem::create_directories(g_dir + "/tmp");
    ::setenv("QV_REGISTRY_DIR", (g_dir + "/reg").c_str(), 1);
    ::setenv("TMPDIR", (g_dir + "/tmp").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Points the registry singleton at the run's own folder, so the tests never read or write
    // values from any other location.
    qv::Registry::ResetInstance(g_dir + "/reg");
    // These are static because QApplication keeps references to argc and argv for its whole
    // lifetime; locals would dangle once SetUp returns.
    static int argc = 1;
    static char name[] = "viewer_test";
    static char* argv[] = {name, nullptr};
    // Created once for the whole run rather than once per test, because Qt allows only one
    // QApplication per process.
    m_app = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete m_app;
    std::filesystem::remove_all(g_dir);
  }

 private:
  QApplication* m_app = nullptr;
};

// Registering during static initialisation makes gtest call SetUp before the first test and
// TearDown after the last; gtest takes ownership of the object.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new ViewerEnvironment);

}  // namespace

const std::string& ViewerTestDir() { return g_dir; }

namespace {
// The handler that was active before the live CModelChecks. A free function cannot reach the
// object's member, so the handler is kept here, and this is also why only one checker can be live
// at a time.
QtMessageHandler g_previousHandler = nullptr;

// Only warnings and worse in the qt.modeltest category become failures, and they are not passed
// on. Debug and info output, and every other category, go to the previous handler if there is one.
void FailOnModelFindings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (context.category && std::strcmp(context.category, "qt.modeltest") == 0 &&
      type != QtDebugMsg && type != QtInfoMsg) {
    ADD_FAILURE() << "model tester: " << text.toStdString();
    return;
  }
  if (g_previousHandler) g_previousHandler(type, context, text);
}
}  // namespace

CModelChecks::CModelChecks(std::initializer_list<QAbstractItemModel*> models) {
  // The handler goes in before any tester is built, so findings reported while a tester is being
  // constructed already fail the test.
  m_previous = qInstallMessageHandler(FailOnModelFindings);
  g_previousHandler = m_previous;
  // Warning mode makes each tester report through the Qt log in the qt.modeltest category instead
  // of aborting, and FailOnModelFindings catches that output.
  for (QAbstractItemModel* model : models)
    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::Warning));
}

CModelChecks::~CModelChecks() {
  // The testers are destroyed first, while the failing handler is still installed; only then is
  // the previous handler put back.
  m_testers.clear();
  qInstallMessageHandler(m_previous);
  g_previousHandler = nullptr;
}

CScopedEnvironment::CScopedEnvironment(
    std::initializer_list<std::pair<const char*, const char*>> values) {
  for (const auto& [name, value] : values) {
    // The old value is copied into a std::string at once, because the pointer from getenv may stop
    // being valid after setenv is called on the same name.
    const char* old = std::getenv(name);
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ::tzset();  // TZ may be among them
}

CScopedEnvironment::~CScopedEnvironment() {
  for (const auto& [name, value] : m_saved)
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  ::tzset();
}

CDesktopWithoutHandlers::CDesktopWithoutHandlers(const std::string& folder) {
  const std::string home = folder + "/home", empty = folder + "/empty";
  for (const std::string& p : {home + "/.config", home + "/.local/share", empty})
    std::filesystem::create_directories(p);
  m_environment.reset(new CScopedEnvironment({
      {"HOME", home.c_str()},
      {"XDG_CONFIG_HOME", (home + "/.config").c_str()},
      {"XDG_DATA_HOME", (home + "/.local/share").c_str()},
      {"XDG_CONFIG_DIRS", empty.c_str()},
      {"XDG_DATA_DIRS", empty.c_str()},
      {"XDG_CURRENT_DESKTOP", nullptr},
      {"DESKTOP_SESSION", nullptr},
      {"KDE_FULL_SESSION", nullptr},
      {"GNOME_DESKTOP_SESSION_ID", nullptr},
      {"MATE_DESKTOP_SESSION_ID", nullptr},
      {"DISPLAY", ":97"},
      {"WAYLAND_DISPLAY", nullptr},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"},
      {"BROWSER", "false"},
      {"MAILER", nullptr},
  }));
}

void ResetRegistry() {
  std::filesystem::remove_all(g_dir + "/reg");
  std::filesystem::create_directories(g_dir + "/reg");
  qv::Registry::ResetInstance(g_dir + "/reg");
}

// A modal dialog runs its own event loop inside command(), so a 10 ms timer that polls
// activeModalWidget is how the dialog is reached while command() is still blocked. The poll stops
// before inspect runs, so later ticks cannot inspect the same dialog again. The dialog is rejected
// only if still visible, which lets command() return. The poll also stops after command() in case
// no dialog ever opened.
void WithModal(const std::function<void()>& command, const std::function<void(QDialog*)>& inspect) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dlg || !dlg->isVisible()) return;
    poll.stop();
    seen = true;
    inspect(dlg);
    if (dlg->isVisible()) dlg->reject();
  });
  poll.start();
  command();
  poll.stop();
  EXPECT_TRUE(seen);
}

}  // namespace qvtest

// The installer's engine on the fixture product: install, uninstall, reinstall and
// every failure, each ending with the tree and the keys as they were before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "InstallFixture.h"
#include "installer/install/CInstaller.h"
#include "installer/install/InstallFiles.h"
#include "installer/install/InstallStrings.h"
#include "platform/Crc32.h"
#include "platform/Registry.h"

namespace {

using namespace qv;
using namespace qv::test;

// The product's key under LocalMachine. The tests read back from it the path and option values and
// the numbered file list (fileNname, fileNop, fileNsh).
constexpr const char* kKey = "SOFTWARE\\Halvernix\\Quorvane 3";
// The uninstall entry, which holds DisplayName and the UninstallString that runs the installed
// install program with "uninstall".
constexpr const char* kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QVPro3";

// Names of the plug-in hooks, in the order the engine called them. The captureless hook lambdas
// can reach this global, and InstallerTest::SetUp clears it, so each test compares only its own
// calls.
std::vector<std::string> g_hooks;
// Logs the hook and returns 1, the same value for every hook, so the tests see the order of calls
// and nothing else.
uint32_t Hook(const char* name) {
  g_hooks.push_back(name);
  return 1;
}

// Builds a plug-in descriptor that holds the address of the fixture's data, so that data must
// outlive the descriptor; every hook only logs its name.
InstallPlugin MakePlugin(InstallData& data) {
  InstallPlugin p{};
  p.version = kInstallPluginVersion;
  p.productName = "Quorvane 3";
  p.data = &data;
  p.onDialogReady = [] { return Hook("ready"); };
  p.onBeforeInstall = [](InstallPlugin*) { return Hook("before install"); };
  p.onAfterInstall = [] { return Hook("after install"); };
  p.onBeforeUninstall = [] { return Hook("before uninstall"); };
  p.onAfterUninstall = [] { return Hook("after uninstall"); };
  p.onExit = [] { return Hook("exit"); };
  return p;
}

// The dialog's part the engine calls: here only the folders it opens.
class CRecordingView : public IInstallerView {
 public:
  // Status and progress are dropped; only the folders passed to OpenFolder are kept, in call
  // order.
  void Status(const std::string&) override {}
  void Progress(uint32_t, uint32_t) override {}
  void OpenFolder(const std::string& folder) override { opened.push_back(folder); }
  std::vector<std::string> opened;
};

// One fixture product with its installer runs.
class CInstallRun {
 public:
  // Roots all special folders in the fixture home and takes install and installdata.so from
  // selfFolder: the source when installing, the installed folder when uninstalling. The free-space
  // query captures this run, so the installer must not outlive it, and whatever freeSpace holds
  // when the engine asks is the answer it gets.
  std::unique_ptr<CInstaller> MakeInstaller(const std::string& selfFolder) {
    auto installer =
        std::make_unique<CInstaller>(plugin, CSpecialFolders::UnderRoot(f.home),
                                     selfFolder + "install", selfFolder + "installdata.so");
    installer->SetFreeSpaceQuery([this](const std::string&) { return freeSpace; });
    installer->SetView(&view);
    return installer;
  }
  // Runs install mode to its end: the result of Install, or Close when it ended before.
  CInstaller::Step Install(const std::string& target = {}) {
    auto installer = MakeInstaller(f.source);
    // A refusal in Begin or DialogReady is reported as Close, the same as a cancel in Prepare, so
    // only Install itself can return Done.
    if (!installer->Begin(false) || !installer->DialogReady()) return CInstaller::Step::Close;
    const CInstaller::Step prepared = installer->Prepare();
    if (prepared == CInstaller::Step::Close) return prepared;
    // Set after Prepare and just before Install, so Install sees this run's options.
    installer->Context().createProgramGroup = programGroup;
    installer->Context().createDesktopIcons = desktopIcons;
    // An empty target means the installer's own default from Target().
    return installer->Install(target.empty() ? installer->Target() : target);
  }
  bool Uninstall() {
    // Runs from the installed folder, as the uninstall entry does. UninstallMode must hold there,
    // and RemoveSelf is reached only after Uninstall succeeds.
    auto installer = MakeInstaller(Installed());
    if (!installer->Begin(false) || !installer->DialogReady() || !installer->UninstallMode()) {
      return false;
    }
    if (!installer->Uninstall()) return false;
    installer->RemoveSelf();
    return true;
  }
  // The default target under the fixture home, with the trailing slash the tests rely on when they
  // append relative names.
  std::string Installed() const { return f.home + "/opt/Quorvane 3/"; }
  std::map<std::string, std::string> HomeSnapshot() const {
    // The desktop databases are caches that the tools rewrite.
    return Snapshot(f.home, {"share/mime", "mimeinfo.cache"});
  }
  // Bytes of the source files flagged kInstallCopy; a file stat cannot find (a removed one) adds
  // nothing. The free-space tests use Total() - 1 and Total() around this sum.
  uint64_t Total() const {
    uint64_t sum = 0;
    for (const InstallFileEntry& e : f.files) {
      struct stat st {};
      if ((e.flags & kInstallCopy) && ::stat((f.source + e.name).c_str(), &st) == 0) {
        sum += uint64_t(st.st_size);
      }
    }
    return sum;
  }
  // The longest entry name, so a target of kInstallPathMax - Longest() characters makes the
  // longest installed path reach the limit.
  size_t Longest() const {
    size_t n = 0;
    for (const InstallFileEntry& e : f.files) n = std::max(n, std::strlen(e.name));
    return n;
  }
  // A target below the fixture's folder of exactly `length` characters.
  std::string TargetOfLength(size_t length) const {
    // Needs length > f.root.size(). Example: root "/tmp/r/" (7) and length 20 give 20 - 7 - 1 = 12
    // 't's, then "/", for 7 + 12 + 1 = 20 characters.
    return f.root + std::string(length - f.root.size() - 1, 't') + "/";
  }

  // Declared before plugin so that f.data exists when MakePlugin takes its address; members are
  // built in declaration order.
  CInstallFixture f;
  InstallPlugin plugin = MakePlugin(f.data);
  // 1 << 40 bytes, far above the fixture's size, so the space check passes unless a test lowers
  // it.
  std::optional<uint64_t> freeSpace = uint64_t(1) << 40;
  uint32_t programGroup = 1, desktopIcons = 1;
  CRecordingView view;
};

// The product's keys and values (empty parent keys, as every system has, do not count).
std::string MachineKeys() {
  // One line per existing key: its path and the names of its values, not their data. A comparison
  // therefore catches values added or removed, but not changed.
  std::string out;
  Registry& reg = Registry::Instance();
  for (const char* key : {kKey, kUninstallKey}) {
    if (!reg.KeyExists(Hive::LocalMachine, key)) continue;
    out += std::string(key) + ":";
    for (const RegValue& v : reg.EnumValues(Hive::LocalMachine, key)) out += " " + v.name;
    out += "\n";
  }
  return out;
}

class InstallerTest : public ::testing::Test {
 protected:
  // The hook log is global, so it is emptied before every test.
  void SetUp() override { g_hooks.clear(); }
  // Records the ids of the message boxes shown and answers them, in order, from the queue that
  // QueueAnswer fills.
  CScopedRecordingMessages messages;
};

TEST(Crc32, CheckValueAndChunks) {
  // The standard CRC-32 check value of "123456789". The third argument continues a running CRC, so
  // "12345" then "6789" gives the same value, and no bytes from no start give 0.
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("6789", 4, Crc32("12345", 5)), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
}

TEST_F(InstallerTest, InstallsAndUninstallsLeavingTheHomeAsItWas) {
  CInstallRun r;
  CInstallFixture& f = r.f;
  ::chmod((f.source + "lang/czech.lng").c_str(), 0444 | S_ISUID);
  // Access and modification times are both set to one fixed second; only the modification time is
  // checked after the copy.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, (f.source + "licence.txt").c_str(), old, 0);
  // Taken before install so the uninstall can be shown to leave the home as it was, apart from the
  // caches HomeSnapshot skips.
  const auto before = r.HomeSnapshot();

  ASSERT_EQ(r.Install(), CInstaller::Step::Done);
  const std::string dir = r.Installed();
  EXPECT_EQ(messages.Ids(), (std::vector<uint32_t>{10}));
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"ready", "before install", "after install"}));
  // After the success box the program group is shown.
  EXPECT_EQ(r.view.opened, (std::vector<std::string>{f.home + "/share/applications/Quorvane 3/"}));

  // Contents, modes (no set-id; 0x21 adds the owner's write bit) and times.
  EXPECT_EQ(ReadText(dir + "bin/qvview"), ReadText(f.source + "bin/qvview"));
  struct stat st {};
  ASSERT_EQ(::stat((dir + "lang/czech.lng").c_str(), &st), 0);
  // The mask keeps the set-id bits, so this checks that the source's 0444 | S_ISUID became plain
  // 0644.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ASSERT_EQ(::stat((dir + "bin/qvview").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(::stat((dir + "licence.txt").c_str(), &st), 0);
  // The copy keeps the modification time set on the source above.
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  ASSERT_EQ(::stat((dir + "data/empty.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  // The install program is copied into the target; Uninstall later runs it from there.
  EXPECT_TRUE(Exists(dir + "install"));

  // Registry: product values, uninstall entry and the numbered list.
  Registry& reg = Registry::Instance();
  EXPECT_EQ(reg.GetString(Hive::LocalMachine, kKey, "path"), dir);
  EXPECT_EQ(reg.GetString(Hive::LocalMachine, kKey, "source path"), f.source);
  EXPECT_EQ(reg.GetDword(Hive::LocalMachine, kKey, "desktop icons"), 1u);
  EXPECT_EQ(reg.GetDword(Hive::LocalMachine, kKey, "start menu icons"), 1u);
  EXPECT_EQ(reg.GetDword(Hive::LocalMachine, kKey, "icons for all users"), 0u);
  EXPECT_EQ(reg.GetString(Hive::LocalMachine, kUninstallKey, "DisplayName"), "Quorvane 3");
  EXPECT_EQ(reg.GetString(Hive::LocalMachine, kUninstallKey, "UninstallString"),
            "\"" + dir + "install\" uninstall");
  // The target's levels come first (home/opt, then the product folder).
  EXPECT_EQ(reg.GetString(Hive::LocalMachine, kKey, "file0name"), f.home + "/opt");
  // Index 0 is the parent level home/opt, ahead of every file.
  EXPECT_EQ(reg.GetDword(Hive::LocalMachine, kKey, "file0op"), 0x02u);
  bool sawViewer = false;
  // Reads the list from 0 up to the first missing name.
  for (unsigned long i = 0;; ++i) {
    auto name = reg.GetString(Hive::LocalMachine, kKey, "file" + std::to_string(i) + "name");
    if (!name) break;
    if (*name == dir + "bin/qvview") {
      sawViewer = true;
      EXPECT_EQ(reg.GetDword(Hive::LocalMachine, kKey, "file" + std::to_string(i) + "op"), 0x39u);
      EXPECT_EQ(reg.GetString(Hive::LocalMachine, kKey, "file" + std::to_string(i) + "sh"),
                "Quorvane 3");
    }
  }
  EXPECT_TRUE(sawViewer);

  // Shortcuts and desktop integration.
  const std::string menu = f.home + "/share/applications/Quorvane 3/";
  const std::string shortcut = ReadText(menu + "Quorvane 3.desktop");
  // Quoted because the installed path contains a space.
  EXPECT_NE(shortcut.find("Exec=\"" + dir + "bin/qvview\"\n"), std::string::npos) << shortcut;
  EXPECT_NE(shortcut.find("Icon=qvpro3-qvview-0\n"), std::string::npos);
  EXPECT_NE(shortcut.find("Path=" + dir + "bin\n"), std::string::npos);
  const std::string uninstall = ReadText(menu + "Uninstall.desktop");
  EXPECT_NE(uninstall.find("Exec=\"" + dir + "install\" uninstall\n"), std::string::npos);
  EXPECT_EQ(uninstall.find("NoDisplay"), std::string::npos);  // a user's own installation
  EXPECT_TRUE(Exists(f.home + "/Desktop/Quorvane 3.desktop"));
  EXPECT_NE(ReadText(f.home + "/share/applications/halvernix-qvview.desktop")
                .find("Exec=\"" + WithoutSlash(dir) + "/bin/qvview\" %f"),
            std::string::npos);
  char link[512] = {};
  // readlink writes no terminating zero; the zeroed buffer and the size - 1 keep the string
  // terminated.
  ASSERT_GT(::readlink((f.home + "/bin/qvview").c_str(), link, sizeof(link) - 1), 0);
  EXPECT_EQ(std::string(link), dir + "bin/qvview");
  // Runs only where the validator is present.
  if (Shell("command -v desktop-file-validate >/dev/null") == 0) {
    EXPECT_EQ(
        Shell("desktop-file-validate '" + menu + "Quorvane 3.desktop' '" + menu +
              "Uninstall.desktop' '" + f.home + "/share/applications/halvernix-qvview.desktop'"),
        0);
  }

  // Cleared so the uninstall's messages and hooks are compared on their own.
  messages.Clear();
  g_hooks.clear();
  ASSERT_TRUE(r.Uninstall());
  EXPECT_EQ(messages.Ids(), (std::vector<uint32_t>{22, 24}));
  EXPECT_EQ(g_hooks,
            (std::vector<std::string>{"ready", "before uninstall", "after uninstall", "exit"}));
  EXPECT_EQ(r.HomeSnapshot(), before);
  EXPECT_FALSE(reg.KeyExists(Hive::LocalMachine, kKey));
  EXPECT_FALSE(reg.KeyExists(Hive::LocalMachine, kUninstallKey));
  // Only the installed copy of install is removed; the one in the source stays.
  EXPECT_TRUE(Exists(f.source + "install"));  // the source medium stays whole
}

TEST_F(InstallerTest, RemovalSparesUserFilesAndPathsOutsideTheInstallation) {
  CInstallRun r;
  ASSERT_EQ(r.Install(), CInstaller::Step::Done);
  // A file the installer never listed; it and its folder must survive.
  WriteText(r.Installed() + "bin/notes.txt", "mine");
  // The list is a user-writable file: an entry naming a path outside is not followed.
  WriteText(r.f.root + "outside.txt", "keep");
  Registry& reg = Registry::Instance();
  unsigned long n = 0;
  while (reg.GetString(Hive::LocalMachine, kKey, "file" + std::to_string(n) + "name")) ++n;
  reg.SetValues(Hive::LocalMachine, kKey,
                {StringValue("file" + std::to_string(n) + "name", r.f.root + "outside.txt"),
                 DwordValue("file" + std::to_string(n) + "op", 0x21)});
  ASSERT_TRUE(r.Uninstall());
  EXPECT_EQ(ReadText(r.Installed() + "bin/notes.txt"), "mine");
  EXPECT_EQ(ReadText(r.f.root + "outside.txt"), "keep");
  EXPECT_FALSE(Exists(r.Installed() + "bin/qvview"));
  // RemoveSelf deleted the installed install program even though the folder stays for
  // bin/notes.txt.
  EXPECT_FALSE(Exists(r.Installed() + "install"));
}

TEST_F(InstallerTest, FailuresRestoreTreeAndKeys) {
  struct Case {
    const char* what;
    std::function<void(CInstallRun&)> arrange;
    // Answers given to the boxes in turn; ids is the exact sequence expected.
    std::vector<MsgAnswer> answers;
    std::vector<uint32_t> ids;
    std::function<std::string(CInstallRun&)> target;  // null: the default
  };
  // In "changed byte" the altered source fails its checksum: Retry brings a second 31, and Cancel
  // ends with 11. "one byte short" is answered No. "target too long" uses a length one above the
  // one TargetOneShorterThanTheLimitIsTaken accepts.
  const std::vector<Case> cases = {
      {"changed byte",
       [](CInstallRun& r) { WriteText(r.f.source + "lang/czech.lng", "czexh\n"); },
       {MsgAnswer::Retry, MsgAnswer::Cancel},
       {31, 31, 11},
       nullptr},
      {"missing file",
       [](CInstallRun& r) { ::unlink((r.f.source + "licence.txt").c_str()); },
       {},
       {8},
       nullptr},
      {"target too long",
       nullptr,
       {},
       {4},
       [](CInstallRun& r) { return r.TargetOfLength(kInstallPathMax - r.Longest()); }},
      {"double slash", nullptr, {}, {2}, [](CInstallRun& r) { return r.f.root + "a//b/"; }},
      {"one byte short",
       [](CInstallRun& r) { r.freeSpace = r.Total() - 1; },
       {MsgAnswer::No},
       {3},
       nullptr},
      {"copy fails (a folder where a file goes)",
       [](CInstallRun& r) { Shell("mkdir -p '" + r.Installed() + "licence.txt/x'"); },
       {MsgAnswer::Retry, MsgAnswer::Cancel},
       {20, 20, 11},
       nullptr},
      {"registry fails",
       [](CInstallRun& r) { Shell("mkdir -p '" + r.f.registry + "/machine.reg.lock'"); },
       {},
       {12},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstallRun r;
    messages.Clear();
    // Arranged before the snapshot, so what it creates (the folder in the target, the lock folder)
    // is part of the state the failure must restore.
    if (c.arrange) c.arrange(r);
    // Paths matching "/reg/" are left out; the keys are compared through MachineKeys instead.
    const auto before = Snapshot(r.f.root, {"/reg/"});
    const auto keys = MachineKeys();
    for (MsgAnswer a : c.answers) messages.QueueAnswer(a);
    // Any result but Done counts; the expected ids tell the failures apart.
    EXPECT_NE(r.Install(c.target ? c.target(r) : std::string()), CInstaller::Step::Done);
    EXPECT_EQ(messages.Ids(), c.ids);
    EXPECT_EQ(Snapshot(r.f.root, {"/reg/"}), before);
    EXPECT_EQ(MachineKeys(), keys);
  }
}

TEST_F(InstallerTest, TargetOneShorterThanTheLimitIsTaken) {
  CInstallRun r;
  // One character under the refused length is accepted.
  EXPECT_EQ(r.Install(r.TargetOfLength(kInstallPathMax - r.Longest() - 1)), CInstaller::Step::Done);
}

TEST_F(InstallerTest, WithoutShortcutOptionsTheBoxSaysDoneAlone) {
  CInstallRun r;
  r.programGroup = r.desktopIcons = 0;
  ASSERT_EQ(r.Install(), CInstaller::Step::Done);
  ASSERT_EQ(messages.Ids(), (std::vector<uint32_t>{10}));
  // With both options off, the success box holds text 10 and nothing more.
  EXPECT_EQ(messages.Shown()[0].text, InstallStrings().Text(10));
  EXPECT_FALSE(Exists(r.f.home + "/share/applications/Quorvane 3"));
  EXPECT_FALSE(Exists(r.f.home + "/Desktop/Quorvane 3.desktop"));
  EXPECT_TRUE(r.view.opened.empty());  // no group to show
}

TEST_F(InstallerTest, FreeSpaceEqualToTheSizeAsksNothing) {
  CInstallRun r;
  // Exactly enough space is accepted without a question.
  r.freeSpace = r.Total();
  EXPECT_EQ(r.Install(), CInstaller::Step::Done);
  EXPECT_EQ(messages.Ids(), (std::vector<uint32_t>{10}));
}

TEST_F(InstallerTest, ReinstallKeepsNumbersAndAppendsNewEntries) {
  CInstallRun r;
  CInstallFixture& f = r.f;
  ASSERT_EQ(r.Install(), CInstaller::Step::Done);
  Registry& reg = Registry::Instance();
  // Maps each listed path to its number, reading from 0 up to the first gap.
  auto numbers = [&] {
    std::map<std::string, unsigned long> out;
    for (unsigned long i = 0;; ++i) {
      auto name = reg.GetString(Hive::LocalMachine, kKey, "file" + std::to_string(i) + "name");
      if (!name) break;
      out[*name] = i;
    }
    return out;
  };
  const auto first = numbers();
  // A new source file, which the next line lists again from product.txt so the plug-in data names
  // it.
  WriteText(f.source + "lang/english.lng", "english\n");
  ASSERT_TRUE(f.List(ReadText(QV_SOURCE_DIR "/tests/installer/product.txt")));
  messages.Clear();
  ASSERT_EQ(r.Install(), CInstaller::Step::Done);
  // The reinstall shows 32 before the usual 10.
  EXPECT_EQ(messages.Ids(), (std::vector<uint32_t>{32, 10}));
  const auto second = numbers();
  // Old paths keep their numbers. The new one takes first.size(), the first number after a list
  // dense from 0.
  for (const auto& [path, number] : first) EXPECT_EQ(second.at(path), number) << path;
  EXPECT_EQ(second.at(r.Installed() + "lang/english.lng"), first.size());
  EXPECT_EQ(second.size(), first.size() + 1);
}

TEST_F(InstallerTest, UnsafeListsAreRefused) {
  CInstallRun r;
  CInstallFixture& f = r.f;
  InstallPlugin& plugin = r.plugin;
  // An absolute name, two that climb out with "..", and an empty segment. Each goes into the first
  // entry of a copy of the list.
  for (const char* name : {"/etc/passwd", "../outside", "bin/../../x", "a//b"}) {
    SCOPED_TRACE(name);
    std::vector<InstallFileEntry> files = f.files;
    SetText(files[0].name, name);
    f.data.files = files.data();
    messages.Clear();
    // CheckPlugin is static and refuses before any installer exists, showing 18 each time.
    EXPECT_FALSE(CInstaller::CheckPlugin(plugin, "Instalace"));
    EXPECT_EQ(messages.Ids(), (std::vector<uint32_t>{18}));
  }
  // With data.size changed, the refusal shown is 19 instead.
  f.data.size = 2900;
  messages.Clear();
  EXPECT_FALSE(CInstaller::CheckPlugin(plugin, "Instalace"));
  EXPECT_EQ(messages.Ids(), (std::vector<uint32_t>{19}));
}

}  // namespace

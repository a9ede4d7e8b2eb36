/*
 * Tests Registry against files in a temporary folder. Each test's Registry works on m_dir, and a
 * second Registry made on the same folder reads back only what reached the files. String, dword
 * and binary values are kept per hive and key, and keys and value names match regardless of letter
 * case. HKEY_CURRENT_USER is stored as REGEDIT4 text in user.reg. Further tests cover sets that
 * leave the file untouched, two processes writing at once, a damaged file set aside and reported
 * through the message sink, CRegistryHive::Parse on its own, and the folder chosen from
 * environment variables.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Messages.h"
#include "platform/RegistryFile.h"
#include "TempDir.h"

namespace qv {
namespace {

const Hive HKCU = Hive::CurrentUser;

// Binary mode so every byte of the file comes back unchanged, including carriage returns.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Members are initialised in declaration order, so m_tmp must stay first: m_dir is built from its
// path and m_reg from m_dir. The folder cfg/quorvane does not exist yet; the first write creates
// it.
class RegistryTest : public ::testing::Test {
 protected:
  test::CTempDir m_tmp;
  std::string m_dir = m_tmp.Path() + "/cfg/quorvane";
  Registry m_reg{m_dir};
};

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripThroughTheFile) {
  std::string allBytes;
  // Every byte value from 1 to 255, so quotes, backslashes, control bytes and high bytes all pass
  // through the file's string escaping.
  for (int b = 1; b < 256; ++b) allBytes += char(b);
  const std::vector<uint8_t> blob = {0, 1, 0xFF, 0x7F};
  EXPECT_TRUE(m_reg.SetString(HKCU, "Software\\Maker\\App", "Text", allBytes));
  // The empty value name is the key's default value, written as @ in the file (checked below).
  EXPECT_TRUE(m_reg.SetString(HKCU, "Software\\Maker\\App", "", "default"));
  EXPECT_TRUE(m_reg.SetString(HKCU, "Software\\Maker\\App", "Empty", ""));
  EXPECT_TRUE(m_reg.SetDword(HKCU, "Software\\Maker\\App", "Count", 0xDEADBEEF));
  EXPECT_TRUE(m_reg.SetBinary(HKCU, "Software\\Maker\\App", "Blob", blob));
  // An empty binary is stored as a value and read back as an empty vector, not as a missing one.
  EXPECT_TRUE(m_reg.SetBinary(HKCU, "Software\\Maker\\App", "None", {}));
  EXPECT_TRUE(m_reg.SetString(Hive::LocalMachine, "Software\\Maker", "Path", "/opt/\"q\""));

  Registry fresh(m_dir);  // nothing cached: everything comes from the files
  EXPECT_EQ(fresh.GetString(HKCU, "Software\\Maker\\App", "Text"), allBytes);
  EXPECT_EQ(fresh.GetString(HKCU, "Software\\Maker\\App", ""), "default");
  EXPECT_EQ(fresh.GetString(HKCU, "Software\\Maker\\App", "Empty"), "");
  EXPECT_EQ(fresh.GetDword(HKCU, "Software\\Maker\\App", "Count"), 0xDEADBEEFu);
  EXPECT_EQ(fresh.GetBinary(HKCU, "Software\\Maker\\App", "Blob"), blob);
  EXPECT_EQ(fresh.GetBinary(HKCU, "Software\\Maker\\App", "None"), std::vector<uint8_t>{});
  EXPECT_EQ(fresh.GetString(Hive::LocalMachine, "Software\\Maker", "Path"), "/opt/\"q\"");
  // The same key path under the other hive gives nothing, so the two hives are kept apart.
  EXPECT_EQ(fresh.GetString(HKCU, "Software\\Maker", "Path"), std::nullopt);  // other hive
  // Asking for the wrong type gives nothing.
  EXPECT_EQ(fresh.GetDword(HKCU, "Software\\Maker\\App", "Text"), std::nullopt);
  EXPECT_EQ(fresh.GetString(HKCU, "Software\\Maker\\App", "Count"), std::nullopt);

  const std::string user = ReadFile(m_dir + "/user.reg");
  // rfind with start 0 only matches at the beginning, so this checks that the file starts with the
  // header.
  EXPECT_EQ(user.rfind("REGEDIT4\n", 0), 0u);
  EXPECT_NE(user.find("[HKEY_CURRENT_USER\\Software\\Maker\\App]\n"), std::string::npos);
  EXPECT_NE(user.find("@=\"default\"\n"), std::string::npos);
  EXPECT_NE(user.find("\"Count\"=dword:deadbeef\n"), std::string::npos);
  EXPECT_NE(user.find("\"Blob\"=hex:00,01,ff,7f\n"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat((m_dir + "/user.reg").c_str(), &st), 0);
  // Only the owner may read or write the file and the folder.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(m_dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A value set again to what it holds writes nothing (the file is replaced on a change
// only: its inode tells); a changed value, or several at once, is written.
TEST_F(RegistryTest, SettingWhatIsStoredLeavesTheFileAlone) {
  const std::string path = m_dir + "/user.reg";
  const auto inode = [&] {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  ASSERT_TRUE(m_reg.SetString(HKCU, "Software\\Maker", "Mask", "*.jpg"));
  const ino_t first = inode();
  ASSERT_NE(first, ino_t(0));
  ASSERT_TRUE(m_reg.SetString(HKCU, "Software\\Maker", "Mask", "*.jpg"));
  // Setting several values in one call counts as unchanged too when each already holds its value.
  ASSERT_TRUE(m_reg.SetValues(HKCU, "Software\\Maker", {StringValue("Mask", "*.jpg")}));
  EXPECT_EQ(inode(), first);
  // One changed value and one new value in a single call make one replacement of the file.
  ASSERT_TRUE(m_reg.SetValues(HKCU, "Software\\Maker",
                              {StringValue("Mask", "*.png"), DwordValue("Count", 2)}));
  EXPECT_NE(inode(), first);
  Registry fresh(m_dir);
  EXPECT_EQ(fresh.GetString(HKCU, "Software\\Maker", "Mask"), "*.png");
  EXPECT_EQ(fresh.GetDword(HKCU, "Software\\Maker", "Count"), 2u);
}

TEST_F(RegistryTest, KeysAndValueNamesIgnoreCaseButKeepIt) {
  ASSERT_TRUE(m_reg.SetDword(HKCU, "Software\\Maker\\View", "Show Files", 1));
  ASSERT_TRUE(m_reg.SetDword(HKCU, "SOFTWARE\\maker\\VIEW", "show files", 2));
  // Leading, doubled and trailing backslashes are ignored, so this key is Software\Maker\Zoom.
  ASSERT_TRUE(m_reg.SetDword(HKCU, "\\Software\\\\Maker\\Zoom\\", "Level", 3));
  ASSERT_TRUE(m_reg.CreateKey(HKCU, "software\\Maker\\Empty"));
  EXPECT_EQ(m_reg.GetDword(HKCU, "software\\MAKER\\view", "SHOW FILES"), 2u);
  // Subkeys come in creation order with the spelling used when first created, so "View" and not
  // "VIEW" from the second set.
  EXPECT_EQ(m_reg.EnumSubKeys(HKCU, "software\\maker"),
            (std::vector<std::string>{"View", "Zoom", "Empty"}));
  // An empty path names the hive root.
  EXPECT_EQ(m_reg.EnumSubKeys(HKCU, ""), std::vector<std::string>{"Software"});
  const auto values = m_reg.EnumValues(HKCU, "Software\\Maker\\View");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "Show Files");
  EXPECT_TRUE(m_reg.KeyExists(HKCU, "SOFTWARE"));
  EXPECT_TRUE(m_reg.KeyExists(HKCU, "Software\\Maker\\Empty"));
  // "Make" is a prefix of "Maker" but not a key: a path matches whole components only.
  EXPECT_FALSE(m_reg.KeyExists(HKCU, "Software\\Make"));
  EXPECT_FALSE(m_reg.KeyExists(Hive::LocalMachine, "Software"));
}

TEST_F(RegistryTest, DeleteValueAndKeyTree) {
  ASSERT_TRUE(m_reg.SetString(HKCU, "A\\B\\C", "x", "1"));
  ASSERT_TRUE(m_reg.SetString(HKCU, "A\\B", "y", "2"));
  ASSERT_TRUE(m_reg.SetString(HKCU, "A\\BB", "z", "3"));
  EXPECT_TRUE(m_reg.DeleteValue(HKCU, "a\\b", "Y"));
  EXPECT_FALSE(m_reg.DeleteValue(HKCU, "A\\B", "y"));  // already gone
  EXPECT_EQ(m_reg.GetString(HKCU, "A\\B", "y"), std::nullopt);
  EXPECT_TRUE(m_reg.DeleteKeyTree(HKCU, "a\\B"));
  EXPECT_FALSE(m_reg.KeyExists(HKCU, "A\\B\\C"));
  EXPECT_FALSE(m_reg.KeyExists(HKCU, "A\\B"));
  // "A\BB" starts with the text "A\B" yet is not below it, so the tree deletion must compare whole
  // components.
  EXPECT_EQ(m_reg.GetString(HKCU, "A\\BB", "z"), "3");  // a sibling sharing the prefix stays
  EXPECT_FALSE(m_reg.DeleteKeyTree(HKCU, "A\\B"));
  EXPECT_FALSE(m_reg.DeleteKeyTree(HKCU, ""));  // the hive root cannot go
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kPerProcess = 200;
  auto writeMany = [&](const char* prefix) {
    Registry reg(m_dir);
    bool ok = true;
    for (int i = 0; i < kPerProcess; ++i) {
      // SetDword is evaluated before && ok, so a failure does not skip the remaining writes.
      ok = reg.SetDword(HKCU, "Software\\Race", prefix + std::to_string(i), uint32_t(i)) && ok;
    }
    return ok;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the forked child without running the copied test framework's exit handlers; the
  // exit code carries the child's result.
  if (child == 0) _exit(writeMany("child") ? 0 : 1);
  const bool parentOk = writeMany("parent");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(parentOk);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Registry fresh(m_dir);
  // 400 names in one key after both finish shows that neither process replaced the file with a
  // version missing the other's writes.
  EXPECT_EQ(fresh.EnumValues(HKCU, "Software\\Race").size(), size_t(2 * kPerProcess));
  for (int i = 0; i < kPerProcess; i += 37) {
    EXPECT_EQ(fresh.GetDword(HKCU, "Software\\Race", "child" + std::to_string(i)), uint32_t(i));
    EXPECT_EQ(fresh.GetDword(HKCU, "Software\\Race", "parent" + std::to_string(i)), uint32_t(i));
  }
}

// A sink that reads settings while it shows a message, as a GUI message box does.
class CReadingSink : public CRecordingMessages {
 public:
  explicit CReadingSink(Registry& reg) : m_reg(reg) {}
  // Reading the same Registry from inside Show makes a nested load of the damaged file while its
  // report is showing; the single message counted below covers that nested read too.
  MsgAnswer Show(const Message& message) override {
    m_reg.GetDword(HKCU, "Software", "Font");
    return CRecordingMessages::Show(message);
  }

 private:
  Registry& m_reg;
};

TEST_F(RegistryTest, DamagedFileIsKeptAsideAndReportedOnce) {
  std::filesystem::create_directories(m_dir);
  {
    std::ofstream out(m_dir + "/user.reg");
    out << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"Half=dword:1\n";
  }
  CReadingSink rec(m_reg);
  SetMessages(&rec);
  EXPECT_EQ(m_reg.GetDword(HKCU, "Software", "Half"), std::nullopt);
  // A second read of the same damaged file shows no second message.
  EXPECT_EQ(m_reg.GetDword(HKCU, "Software", "Half"), std::nullopt);
  ASSERT_EQ(rec.Shown().size(), 1u);
  EXPECT_EQ(rec.Shown()[0].id, 0u);
  EXPECT_NE(rec.Shown()[0].text.find("user.reg"), std::string::npos);
  EXPECT_NE(rec.Shown()[0].text.find("line 4"), std::string::npos);

  // Exactly one file whose name starts with user.reg.damaged- must hold the damaged text.
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(m_dir)) {
    if (e.path().filename().string().rfind("user.reg.damaged-", 0) == 0) {
      ++aside;
      EXPECT_NE(ReadFile(e.path()).find("\"Half=dword:1"), std::string::npos);
    }
  }
  EXPECT_EQ(aside, 1);
  // After the damaged file is set aside, writing and reading work again and no further message
  // appears.
  EXPECT_TRUE(m_reg.SetDword(HKCU, "Software", "Whole", 7));
  EXPECT_EQ(m_reg.GetDword(HKCU, "Software", "Whole"), 7u);
  EXPECT_EQ(rec.Shown().size(), 1u);
  // The sink is a local, so it must not stay registered past this test.
  SetMessages(nullptr);
}

TEST(RegistryFileTest, ParseAcceptsAndRejects) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"", true},
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"b\"\r\n", true},
      {"REGEDIT4\n; comment\n[HKEY_CURRENT_USER]\n@=hex:\n", true},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\%e8]\n\"\\x41\"=\"\\\\\"\n", true},
      {"Windows Registry Editor Version 5.00\n", false},
      {"REGEDIT4\n\"a\"=\"b\"\n", false},                          // value before a key
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n", false},               // other hive
      {"REGEDIT4\n[HKEY_CURRENT_USERX]\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\K\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\%zz]\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=dword:123\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=dword:1234567g\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=hex:1,2\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=hex:01,\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=\"b\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=\"b\"x\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=\"\\q\"\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=\"\\x4\"\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=hex(2):00\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"\"=\"b\"\n", false},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\na=\"b\"\n", false},
  };
  for (const Case& c : cases) {
    std::string error;
    // On failure the reason lands in error and is printed with the case; the call below shows that
    // a null error pointer is allowed.
    EXPECT_EQ(CRegistryHive::Parse(c.text, "HKEY_CURRENT_USER", &error).has_value(), c.ok)
        << c.text << " -> " << error;
  }
  auto hive = CRegistryHive::Parse("REGEDIT4\n[HKEY_CURRENT_USER\\%e8]\n\"\\x41\"=\"\\\\\"\n",
                                   "HKEY_CURRENT_USER", nullptr);
  ASSERT_TRUE(hive);
  const RegValue* v = hive->FindValue("\xE8", "A");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v->data.begin(), v->data.end()), "\\");
}

TEST(RegistryDirTest, FolderFollowsTheEnvironment) {
  // The pointer from getenv may not survive a later setenv, so its text is copied into keep first.
  const char* saved = std::getenv("QV_REGISTRY_DIR");
  const std::string keep = saved != nullptr ? saved : "";
  setenv("QV_REGISTRY_DIR", "/x/reg", 1);
  // QV_REGISTRY_DIR, when set, is taken as it stands.
  EXPECT_EQ(Registry::DefaultDir(), "/x/reg");
  unsetenv("QV_REGISTRY_DIR");
  setenv("XDG_CONFIG_HOME", "/x/xdg", 1);
  // Without it, XDG_CONFIG_HOME is used with quorvane appended.
  EXPECT_EQ(Registry::DefaultDir(), "/x/xdg/quorvane");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/x/home", 1);
  // Without either, HOME/.config/quorvane is used.
  EXPECT_EQ(Registry::DefaultDir(), "/x/home/.config/quorvane");
  Registry::ResetInstance("/x/other/");
  // The trailing slash given to ResetInstance is not kept in Dir().
  EXPECT_EQ(Registry::Instance().Dir(), "/x/other");
  if (saved != nullptr) setenv("QV_REGISTRY_DIR", keep.c_str(), 1);
  // Without an argument the shared instance leaves /x/other, so later tests do not write there.
  Registry::ResetInstance();
}

}  // namespace
}  // namespace qv

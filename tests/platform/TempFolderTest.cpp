/*
 * Tests the temp-folder functions. InitTempFolder picks a QVnnnnnn.tmp folder below $TMPDIR,
 * optionally clearing earlier ones first; GetTempFolder returns the chosen folder with a trailing
 * slash; RemoveTempFolder deletes it. RemoveTree and SafeFileName are tested as well. The fixture
 * points TMPDIR at a fresh CTempDir for each test, so the functions see only that folder, and puts
 * TMPDIR back afterwards.
 */
#include "platform/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "TempDir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Creates or overwrites a file holding one byte.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CTempDir leaves the path empty when mkdtemp fails, so the test stops before TMPDIR is set to
    // a useless path.
    ASSERT_FALSE(m_tmp.Path().empty());
    m_base = m_tmp.Path() + "/";
    if (const char* old = std::getenv("TMPDIR")) m_oldTmpDir = old;
    setenv("TMPDIR", m_tmp.Path().c_str(), 1);
  }
  // TMPDIR goes back to what it was: the next test's folder is made below it, and this
  // test's folder is deleted with the fixture.
  void TearDown() override {
    // Deletes whatever folder the test chose, while TMPDIR still points into this test's
    // directory.
    RemoveTempFolder();
    if (m_oldTmpDir)
      setenv("TMPDIR", m_oldTmpDir->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  test::CTempDir m_tmp;
  std::string m_base;
  // Empty when TMPDIR was unset, so TearDown unsets it again rather than setting an empty value.
  std::optional<std::string> m_oldTmpDir;
};

TEST_F(TempFolderTest, CleanUpRemovesEarlierFoldersUpToTheFirstGap) {
  fs::create_directories(m_base + "QV000000.tmp/sub");
  Touch(m_base + "QV000000.tmp/sub/a");
  fs::create_directories(m_base + "QV000001.tmp");
  // QV000002.tmp missing: QV000003.tmp stays.
  fs::create_directories(m_base + "QV000003.tmp");
  // With clean-up, numbered folders are removed from QV000000 upward until the first missing
  // number. The first name, now free, is then taken and created with mode 0700.
  ASSERT_TRUE(InitTempFolder(true));
  EXPECT_EQ(GetTempFolder(), m_base + "QV000000.tmp/");
  EXPECT_FALSE(fs::exists(m_base + "QV000000.tmp/sub"));
  EXPECT_FALSE(fs::exists(m_base + "QV000001.tmp"));
  EXPECT_TRUE(fs::exists(m_base + "QV000003.tmp"));
  struct stat st {};
  ASSERT_EQ(stat((m_base + "QV000000.tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second call keeps the folder already chosen.
  EXPECT_TRUE(InitTempFolder(true));  // already chosen: stays
  EXPECT_EQ(GetTempFolder(), m_base + "QV000000.tmp/");
}

TEST_F(TempFolderTest, WithoutCleanUpTheFirstFreeNameIsTaken) {
  fs::create_directories(m_base + "QV000000.tmp");
  // Names are tried in order, and any existing entry under a name, file or folder, makes it skip
  // to the next.
  Touch(m_base + "QV000001.tmp");  // a file blocks the name too
  ASSERT_TRUE(InitTempFolder(false));
  EXPECT_EQ(GetTempFolder(), m_base + "QV000002.tmp/");
  // Removed behind our back: the next call chooses again.
  ASSERT_TRUE(RemoveTree(m_base + "QV000002.tmp"));
  // GetTempFolder notices that the folder is gone and chooses again, landing on the same first
  // free name.
  EXPECT_EQ(GetTempFolder(), m_base + "QV000002.tmp/");
  RemoveTempFolder();
  EXPECT_FALSE(fs::exists(m_base + "QV000002.tmp"));
  // Only the chosen folder is removed; QV000000 belongs to the test.
  EXPECT_TRUE(fs::exists(m_base + "QV000000.tmp"));
}

TEST_F(TempFolderTest, NoFolderInAMissingBase) {
  setenv("TMPDIR", (m_base + "missing").c_str(), 1);
  // When the TMPDIR path does not exist, initialisation fails and no folder is chosen.
  EXPECT_FALSE(InitTempFolder(true));
  EXPECT_EQ(GetTempFolder(), "");
}

TEST_F(TempFolderTest, RemoveTreeNeverFollowsLinks) {
  const std::string outside = m_base + "outside";
  fs::create_directories(outside);
  Touch(outside + "/keep");
  const std::string tree = m_base + "tree";
  fs::create_directories(tree + "/a/b");
  Touch(tree + "/a/b/f");
  ASSERT_EQ(symlink(outside.c_str(), (tree + "/a/link").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/keep").c_str(), (tree + "/filelink").c_str()), 0);
  // A trailing slash on the tree path is accepted. Links inside the tree are removed as links, so
  // the file behind them survives.
  EXPECT_TRUE(RemoveTree(tree + "/"));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside + "/keep"));
  // A link given as the tree itself is removed, not its target.
  ASSERT_EQ(symlink(outside.c_str(), (m_base + "toplink").c_str()), 0);
  EXPECT_TRUE(RemoveTree(m_base + "toplink"));
  EXPECT_TRUE(fs::exists(outside + "/keep"));
  // A path that does not exist counts as removed.
  EXPECT_TRUE(RemoveTree(m_base + "never-there"));
}

TEST(SafeFileNameTest, Cases) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"readme.txt", "readme.txt"},
      {"../etc/passwd", ".._etc_passwd"},
      {"a\\b", "a_b"},
      {std::string("a\0b", 3), "a_b"},
      {"tab\there\x7f", "tab_here_"},
      {"", "_"},
      {".", "_"},
      {"..", "_"},
      {"....", "_"},
      {"\xE8\xED" "slo", "\xE8\xED" "slo"},
      {std::string(300, 'a') + ".jpeg", std::string(250, 'a') + ".jpeg"},
      {std::string(300, 'b'), std::string(255, 'b')},
  };
  // Path separators, NUL and control characters become underscores, and names that are empty or
  // made only of dots become "_". Bytes above 0x7F stay as they are. A name over 255 bytes is cut
  // in its stem so the extension survives: 250 + ".jpeg" = 255.
  for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace qv

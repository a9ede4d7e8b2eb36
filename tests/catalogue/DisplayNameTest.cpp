// Displayed names in the five letter cases of "Show", and the viewer values they come from.
#include <gtest/gtest.h>

#include "CatalogueTestUtil.h"
#include "catalogue/CFolderNode.h"
#include "catalogue/DisplayName.h"
#include "catalogue/Profile.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"

namespace {

using qv::Utf8ToAnsi;

class DisplayNameTest : public ::testing::Test {
 protected:
  // Sets code page 1250 and points the registry at the temporary folder, so the viewer values
  // these tests read and write never touch the real settings.
  void SetUp() override {
    qv::SetCodePage(1250);
    qv::Registry::ResetInstance(m_folder.Path());
  }
  void TearDown() override {
    // Resets to 1250 because UpperCaseFollowsACodePageChosenLater switches to 1251, which must not
    // carry over into later tests.
    qv::SetCodePage(1250);
    qv::Registry::ResetInstance();
  }
  qvtest::ScopedFolder m_folder;
};

// Show values as the cases bear them out: 0 keeps the name, 1 lower-cases it, 2 upper-cases it, 3
// makes the first letter upper-case and the rest lower-case, and 4 upper-cases folders and
// lower-cases files. Other values such as 9 keep the name. Names without letters are unchanged
// under every value.
TEST_F(DisplayNameTest, FiveLetterCasesInTheCodePage) {
  struct Case {
    const char* name;  // UTF-8, compared as Windows-1250 bytes
    bool folder;
    uint32_t show;
    const char* expected;
  };
  const Case cases[] = {
      {"Read.Me", false, 0, "Read.Me"},
      {"ČTI mě.Txt", false, 1, "čti mě.txt"},
      {"ČTI mě.Txt", false, 2, "ČTI MĚ.TXT"},
      {"čAj.TXT", false, 3, "Čaj.txt"},
      {"rEAD.me", false, 3, "Read.me"},
      {"Docs", true, 4, "DOCS"},
      {"Read.Me", false, 4, "read.me"},
      {"Žluťoučký kůň", true, 4, "ŽLUŤOUČKÝ KŮŇ"},
      {"Žluťoučký KŮŇ", false, 4, "žluťoučký kůň"},
      {"Read.Me", true, 9, "Read.Me"},  // unknown values leave the name as stored
      {"", false, 3, ""},
      {"123 ÷×", false, 2, "123 ÷×"},  // no letters: unchanged
  };
  for (const Case& c : cases)
    EXPECT_EQ(qv::DisplayName(Utf8ToAnsi(c.name), c.folder, c.show), Utf8ToAnsi(c.expected))
        << c.name << " show=" << c.show;
}

// Upper-casing follows the code page in force at the time of the call, not the one in force at
// start-up.
TEST_F(DisplayNameTest, UpperCaseFollowsACodePageChosenLater) {
  EXPECT_EQ(qv::UpperCodePageString(Utf8ToAnsi("šíp")), Utf8ToAnsi("ŠÍP"));
  qv::SetCodePage(1251);
  // Utf8ToAnsi also follows the new code page, so the input bytes here are Windows-1251.
  EXPECT_EQ(qv::AnsiToUtf8(qv::UpperCodePageString(Utf8ToAnsi("дом"))), "ДОМ");
  EXPECT_EQ(qv::AnsiToUtf8(qv::DisplayName(Utf8ToAnsi("Дом"), true, 4)), "ДОМ");
}

// Archives get the "» " mark in front. Under show value 4 they are lower-cased like files, while
// directories are upper-cased.
TEST_F(DisplayNameTest, ArchivesInTheTreeKeepTheirMark) {
  CFolderNode folder;
  folder.m_name = "Src";
  folder.m_attributes = kAttrDirectory;
  EXPECT_EQ(qv::FolderDisplayName(folder, 4), "SRC");
  CFolderNode archive;
  archive.m_name = "Data.ZIP";
  archive.m_attributes = kAttrArchiveFile;
  EXPECT_EQ(qv::FolderDisplayName(archive, 4), Utf8ToAnsi("» data.zip"));
  EXPECT_EQ(qv::FolderDisplayName(archive, 0), Utf8ToAnsi("» Data.ZIP"));
}

// ViewerSectionKey appends a section name below the viewer root, and an empty section gives the
// root itself.
TEST_F(DisplayNameTest, ViewerValuesAreReadBelowTheViewerRoot) {
  auto& registry = qv::Registry::Instance();
  const std::string settings = "Software\\Halvernix\\Quorvane 3 Viewer\\Settings";
  EXPECT_EQ(qv::ViewerSectionKey("Settings"), settings);
  EXPECT_EQ(qv::ViewerSectionKey(""), "Software\\Halvernix\\Quorvane 3 Viewer");
  // A missing Show value reads as 0, so names are shown as stored.
  EXPECT_EQ(qv::ShowSetting(), 0u);
  EXPECT_EQ(qv::ReadViewerDword("Settings", "Missing", 7), 7u);

  ASSERT_TRUE(registry.SetDword(qv::Hive::CurrentUser, settings, "Show", 4));
  EXPECT_EQ(qv::ShowSetting(), 4u);
  ASSERT_TRUE(registry.SetString(qv::Hive::CurrentUser, settings, "Only Bytes", "1"));
  // A string that holds a number is read as that number. A non-numeric string or a binary value
  // gives the default instead.
  EXPECT_EQ(qv::ReadViewerDword("Settings", "Only Bytes", 0), 1u);  // a number as text counts
  ASSERT_TRUE(registry.SetString(qv::Hive::CurrentUser, settings, "Text", "yes"));
  EXPECT_EQ(qv::ReadViewerDword("Settings", "Text", 3), 3u);
  ASSERT_TRUE(registry.SetBinary(qv::Hive::CurrentUser, settings, "Blob", {1, 0, 0, 0}));
  EXPECT_EQ(qv::ReadViewerDword("Settings", "Blob", 5), 5u);
}

}  // namespace

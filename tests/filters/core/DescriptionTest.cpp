/*
 * Tests the description plug-in, which returns a file's bytes unconverted as text. It returns at
 * most maxsize bytes, where 0 means the whole file, and adds a terminating NUL. Each size case
 * stores maxsize before loading a fresh plug-in and describing a file. The configuration dialog is
 * driven through a script on its controls, and the stored value is read back from the registry
 * after each run.
 */
#include <gtest/gtest.h>

#include <string>

#include "PluginFixture.h"
#include "platform/Registry.h"
#include "platform/ui/DialogBox.h"

namespace {

using namespace qvtest;

constexpr char kGuid[] = "{723957AE-3E8B-4C36-A020-777D8F22046D}";

// Settings live under the host key plus a backslash and the GUID, as Init builds it.
std::string SettingsKey() { return HostKey("description") + "\\" + kGuid; }

std::string Bytes(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('a' + i % 26);
  return s;
}

TEST(Description, TheWholeFileOrMaxsizeBytesAsTheyAre) {
  struct Case {
    uint32_t maxsize;
    std::string content;
    size_t expected;
  } cases[] = {
      {100, Bytes(250), 100},
      {0, Bytes(250), 250},
      {250, Bytes(250), 250},
      {1000, Bytes(250), 250},
      {0, "line 1\r\nline 2\n\x8a\x9e", 17},  // bytes kept: no conversion
  };
  for (const Case& c : cases) {
    qv::Registry(RegistryDir()).SetDword(qv::Hive::CurrentUser, SettingsKey(), "maxsize",
                                        c.maxsize);
    auto host = LoadPlugin("description");
    Described d = Describe(*host, WriteFile("file_id.diz", c.content));
    EXPECT_EQ(d.ok, 1);
    EXPECT_EQ(d.length, c.expected + 1) << c.maxsize;
    EXPECT_EQ(d.info.length, c.expected + 1);
    EXPECT_EQ(d.bytes, c.content.substr(0, c.expected) + '\0');
  }
}

TEST(Description, ANulInsideIsCoveredByTheLengthAndEmptyFilesFail) {
  auto host = LoadPlugin("description");
  // The length of 6 covers all five bytes plus the NUL, though the text stops at the embedded NUL
  // after "ab".
  Described d = Describe(*host, WriteFile("descript.ion", std::string("ab\0cd", 5)));
  EXPECT_EQ(d.ok, 1);
  EXPECT_EQ(d.length, 6u);
  EXPECT_EQ(d.text, "ab");
  // An empty file is refused rather than returned as an empty text.
  Described empty = Describe(*host, WriteFile("empty.diz", ""));
  EXPECT_EQ(empty.ok, 0);
}

TEST(Description, DefaultsAreWrittenWhenTheKeyIsMissing) {
  auto host = LoadPlugin("description");
  // Loading alone stores maxsize 0 under the missing key.
  EXPECT_EQ(qv::Registry(RegistryDir()).GetDword(qv::Hive::CurrentUser, SettingsKey(), "maxsize"),
            0u);
}

// The dialog, driven by control numbers on real widgets: OK stores the number, text
// that is not a number stores 0, Cancel changes nothing.
TEST(Description, ConfigurationDialogStoresMaxsize) {
  auto host = LoadPlugin("description");
  struct Step {
    const char* typed;
    int button;
    uint32_t stored;
  } steps[] = {{"100", qv::ui::kIdOk, 100}, {"555", qv::ui::kIdCancel, 100},
               {"abc", qv::ui::kIdOk, 0}, {"4294967295", qv::ui::kIdOk, 4294967295u},
               {"4294967296", qv::ui::kIdOk, 0}};
  // All steps run in order on one loaded plug-in, so Cancel is checked against the 100 stored by
  // the step before. "4294967296" is one past the uint32 range and stores 0, like text that is not
  // a number.
  for (const Step& s : steps) {
    std::string initial;
    int dialogId = 0;
    qv::ui::SetDialogScript([&](int id, qv::ui::IDialogControls& c) {
      dialogId = id;
      initial = c.Text(1001);
      c.SetText(1001, s.typed);
      EXPECT_TRUE(c.Press(s.button));
    });
    // Configure returns 0 whether the dialog ends with OK or Cancel.
    EXPECT_EQ(host->Info()->Configure(nullptr), 0);
    qv::ui::SetDialogScript({});
    EXPECT_EQ(dialogId, 102);
    EXPECT_EQ(qv::Registry(RegistryDir()).GetDword(qv::Hive::CurrentUser, SettingsKey(),
                                                   "maxsize"),
              s.stored)
        << s.typed;
  }
  // The dialog opens with the current value, and Process uses it.
  qv::ui::SetDialogScript([](int, qv::ui::IDialogControls& c) {
    // The last step stored 0, so the field opens with "0". Storing 3 then makes Process return
    // "abc" from a six-byte file without reloading the plug-in.
    EXPECT_EQ(c.Text(1001), "0");
    c.SetText(1001, "3");
    c.Press(qv::ui::kIdOk);
  });
  host->Info()->Configure(nullptr);
  qv::ui::SetDialogScript({});
  EXPECT_EQ(Describe(*host, WriteFile("_chip_cd.txt", "abcdef")).text, "abc");
}

}  // namespace

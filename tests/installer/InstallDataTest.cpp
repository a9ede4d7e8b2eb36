// The product plug-in's hooks on fixture records: licence, running product, settings
// written and removed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "InstallFixture.h"
#include "installer/installdata/ProductHooks.h"
#include "platform/CInstanceLock.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"
#include "platform/ui/DialogBox.h"

namespace {

using namespace qv;
using namespace qv::test;

// Owns the message-box script's state. The destructor clears both the dialog and message-box
// scripts, so the next case or test starts with neither. The lambda captures `this`, so a Scripts
// object must stay where it is for as long as boxes can appear.
struct Scripts {
  Scripts() = default;
  ~Scripts() {
    ui::SetDialogScript({});
    ui::SetMessageBoxScript({});
  }
  // Answers boxes in order and records their texts.
  void Answer(std::vector<MsgAnswer> queued) {
    answers = std::move(queued);
    // The script may be copied for each box: the state stays here.
    ui::SetMessageBoxScript([this](const ui::MessageBoxRequest& r) {
      // n is this box's index. Once the queued answers run out, every further box gets Cancel:
      // with {Retry, Cancel}, box 0 gets Retry and boxes 1 and 2 get Cancel.
      const size_t n = boxes.size();
      boxes.push_back(r.text);
      return n < answers.size() ? answers[n] : MsgAnswer::Cancel;
    });
  }
  std::vector<MsgAnswer> answers;
  std::vector<std::string> boxes;
};

class InstallDataTest : public ::testing::Test {
 protected:
  // Builds a zeroed context whose size field is set and whose source folder is the fixture's, so
  // hooks see only these two fields.
  InstallContext Context(bool uninstall) {
    InstallContext c{};
    c.size = sizeof(c);
    c.uninstallMode = uninstall;
    SetText(c.sourceFolder, f.source);
    return c;
  }
  CInstallFixture f;
};

TEST_F(InstallDataTest, LicenceAnswers) {
  struct Case {
    const char* what;
    std::vector<int> presses;
    std::vector<MsgAnswer> answers;
    uint32_t result;
    size_t boxes;
  };
  // Buttons are pressed in order inside the licence dialog; answers go to the message boxes the
  // presses raise. In the third case, No to the box keeps the dialog open, and the later press of
  // 1 accepts, so the result is 1 after one box.
  const Case cases[] = {
      {"Ano accepts", {1}, {}, 1, 0},
      {"Ne, then Yes ends", {2}, {MsgAnswer::Yes}, 0, 1},
      {"Ne, then No stays; Ano accepts", {2, 1}, {MsgAnswer::No}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh Scripts for each case resets the recorded boxes and queued answers; its destructor
    // clears the scripts before the next case.
    Scripts scripts;
    scripts.Answer(c.answers);
    std::string licence, question;
    bool stillOpen = false;
    ui::SetDialogScript([&](int id, ui::IDialogControls& controls) {
      ASSERT_EQ(id, 102);
      EXPECT_EQ(controls.Focus(), 1001);  // the agreement has the focus
      licence = controls.Text(1001);
      question = controls.Text(1002);
      // stillOpen is the negation of what the last Press returned, so only the final press decides
      // whether the dialog counts as closed.
      for (int button : c.presses) stillOpen = !controls.Press(button);
    });
    EXPECT_EQ(installdata::ConfirmLicence(f.data, Context(false)), c.result);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(scripts.boxes.size(), c.boxes);
    EXPECT_EQ(AnsiToUtf8(licence), ReadText(f.source + "licence.txt"));
    EXPECT_NE(question.find("aplikace Quorvane 3 mus"), std::string::npos);
  }
}

TEST_F(InstallDataTest, NoLicenceInUninstallMode) {
  bool shown = false;
  ui::SetDialogScript([&](int, ui::IDialogControls&) { shown = true; });
  EXPECT_EQ(installdata::ConfirmLicence(f.data, Context(true)), 1u);
  ui::SetDialogScript({});
  EXPECT_FALSE(shown);
}

TEST_F(InstallDataTest, WaitsWhileTheProductRuns) {
  const std::string base = TempBase();
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  // The child takes the product's instance lock and reports 'y' or 'n' through `ready`. It then
  // holds the lock until a byte arrives on `release`; `_exit` skips the atexit handlers and static
  // destructors in the child.
  const pid_t child = ::fork();
  if (child == 0) {
    CInstanceLock lock;
    char c = lock.TryAcquire(base, installdata::kProductLockName) ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    Scripts scripts;
    // The lock is still held: Retry brings up a second box, and Cancel there makes the wait return
    // 0 after exactly two boxes.
    scripts.Answer({MsgAnswer::Retry, MsgAnswer::Cancel});
    EXPECT_EQ(installdata::WaitUntilProductClosed("Quorvane 3"), 0u);  // the installer: 18
    ASSERT_EQ(scripts.boxes.size(), 2u);
    EXPECT_NE(AnsiToUtf8(scripts.boxes[0]).find("Aplikace Quorvane 3 je spuštěna"),
              std::string::npos);
  }
  (void)!::write(release[1], "x", 1);
  ::waitpid(child, nullptr, 0);
  // The child has exited, so the lock is free and the wait returns 1 without any box.
  Scripts scripts;
  scripts.Answer({});
  EXPECT_EQ(installdata::WaitUntilProductClosed("Quorvane 3"), 1u);
  EXPECT_TRUE(scripts.boxes.empty());
}

TEST_F(InstallDataTest, SettingsAfterInstall) {
  Registry& reg = Registry::Instance();
  const std::string key = "SOFTWARE\\Halvernix\\Quorvane 3\\Settings";
  // WriteSettings does not create the settings key; it writes only into one that already exists.
  installdata::WriteSettings(f.data);  // no key: nothing written
  EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, key));
  ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, key));
  installdata::WriteSettings(f.data);
  EXPECT_EQ(reg.GetString(Hive::CurrentUser, key, "Language"), "czech.lng");
  EXPECT_EQ(reg.GetString(Hive::CurrentUser, key, "Default File Include Profile"), "1.");
  EXPECT_EQ(reg.GetString(Hive::CurrentUser, key, "Default Profile"), "2.");

  ASSERT_TRUE(reg.DeleteKeyTree(Hive::CurrentUser, key));
  ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, key));
  // With the language file's entry renamed away from the .lng name, WriteSettings writes none of
  // the three values.
  for (InstallFileEntry& e : f.files) {
    if (std::string(e.name).find(".lng") != std::string::npos) SetText(e.name, "lang/czech.txt");
  }
  installdata::WriteSettings(f.data);
  EXPECT_TRUE(reg.EnumValues(Hive::CurrentUser, key).empty());
}

TEST_F(InstallDataTest, RemovingSettingsSparesTheViewersKey) {
  Registry& reg = Registry::Instance();
  const std::string product = "SOFTWARE\\Halvernix\\Quorvane 3";
  reg.SetString(Hive::CurrentUser, product + "\\Settings", "Language", "czech.lng");
  reg.SetString(Hive::CurrentUser, product + " Viewer", "Show", "1");
  // The LocalMachine "Reg" subtree is expected to go and the sibling "Other" to stay.
  reg.SetString(Hive::LocalMachine, product + "\\Reg\\Deep", "x", "1");
  reg.SetString(Hive::LocalMachine, product + "\\Other", "x", "1");
  {
    Scripts scripts;
    // Answering No to the box leaves the product's key in place.
    scripts.Answer({MsgAnswer::No});
    installdata::RemoveSettings(f.data, Context(true), "Quorvane 3");
    EXPECT_TRUE(reg.KeyExists(Hive::CurrentUser, product));
  }
  {
    Scripts scripts;
    scripts.Answer({MsgAnswer::Yes});
    // The Viewer key shares the product key's prefix but is a sibling of it, so deleting the
    // product tree leaves it.
    installdata::RemoveSettings(f.data, Context(false), "Quorvane 3");  // install mode: no
    EXPECT_TRUE(scripts.boxes.empty());
    installdata::RemoveSettings(f.data, Context(true), "Quorvane 3");
    EXPECT_EQ(scripts.boxes.size(), 1u);
  }
  EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, product));
  EXPECT_EQ(reg.GetString(Hive::CurrentUser, product + " Viewer", "Show"), "1");
  EXPECT_FALSE(reg.KeyExists(Hive::LocalMachine, product + "\\Reg"));
  EXPECT_TRUE(reg.KeyExists(Hive::LocalMachine, product + "\\Other"));
}

}  // namespace

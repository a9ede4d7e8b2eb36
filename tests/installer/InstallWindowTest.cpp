// The installer's windows on the offscreen platform, with the fixture plug-in loaded as
// the installer loads it: dialog 101 by control numbers, the background by its pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>

#include "InstallFixture.h"
#include "installer/install/CInstallWindow.h"

namespace {

using namespace qv;
using namespace qv::test;

TEST(InstallWindow, DialogControlsAndBackground) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "install";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  CInstallFixture f;
  CScopedRecordingMessages messages;
  CPluginBinding binding;
  ASSERT_TRUE(binding.Load(QV_FIXTURE_PLUGIN, "Instalace"));
  CInstaller installer(binding.Plugin(), CSpecialFolders::UnderRoot(f.home), f.source + "install",
                       QV_FIXTURE_PLUGIN);
  binding.Attach(installer.Context());
  ASSERT_TRUE(installer.Begin(false));
  {
    CInstallBackground background(*binding.Plugin().data);
    background.resize(400, 300);
    CInstallDialog dialog(installer, binding, background);
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1009, 1010}) {
      EXPECT_NE(dialog.findChild<QWidget*>(QString::number(id)), nullptr) << id;
    }
    auto* target = dialog.findChild<QLineEdit*>("1003");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->text().toStdString(), f.home + "/opt/Quorvane 3/");
    EXPECT_EQ(target->maxLength(), 260);
    // One user's installation: no all-users folders to choose.
    auto* allUsers = dialog.findChild<QCheckBox*>("1010");
    EXPECT_FALSE(allUsers->isChecked());
    EXPECT_FALSE(allUsers->isEnabled());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("1001")->isChecked());
    dialog.findChild<QCheckBox*>("1002")->click();
    EXPECT_EQ(installer.Context().createDesktopIcons, 0u);

    // The plug-in's erase and paint hooks draw the gradient and the title.
    const QImage image = background.grab().toImage();
    EXPECT_EQ(image.pixelColor(399, 150), QColor(255 - 256 * 150 / 300, 140, 150 / 10 + 75));
    bool title = false;
    for (int y = 50; y < 120 && !title; ++y) {
      for (int x = 50; x < 300 && !title; ++x)
        title = image.pixelColor(x, y) == QColor(30, 95, 165);
    }
    EXPECT_TRUE(title);
  }
  if (binding.Plugin().onExit) binding.Plugin().onExit();
  binding.Release();
}

}  // namespace

// The installer's windows on the offscreen platform, with the fixture plug-in loaded as
// the installer loads it: dialog 101 by control numbers; the background, painted by the
// product's hooks, by its pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <cstdlib>

#include "InstallFixture.h"
#include "installer/install/CInstallWindow.h"
#include "installer/installdata/ProductHooks.h"

namespace {

using namespace qv;
using namespace qv::test;

// One application for the process (platform/ui may have made it already).
void OffscreenApplication() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "install";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

TEST(InstallBackground, GradientAndTitle) {
  OffscreenApplication();
  const int w = 400, h = 300;
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    installdata::EraseBackground(painter, w, h);
  }
  for (int y : {0, h / 2, h - 1}) {
    SCOPED_TRACE(y);
    const QColor c = image.pixelColor(w - 1, y);
    EXPECT_EQ(c.red(), 255 - 256 * y / h);
    EXPECT_EQ(c.green(), 140);
    EXPECT_EQ(c.blue(), (y / 10 + 75) % 256);
  }
  {
    QPainter painter(&image);
    installdata::PaintTitle(painter, installdata::TitleFont(), "Quorvane 3");
  }
  // The shadow lies 3 pixels right of and below the title: the bounding boxes of the
  // two colours start at (53, 53) and (50, 50) or after, the shadow's ending 3 later.
  QRect blue, black;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c == QColor(30, 95, 165)) blue |= QRect(x, y, 1, 1);
      if (c == QColor(0, 0, 0)) black |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(blue.isEmpty());
  ASSERT_FALSE(black.isEmpty());
  EXPECT_GE(blue.left(), 50);
  EXPECT_GE(blue.top(), 50);
  EXPECT_GE(black.left(), 53);
  EXPECT_GE(black.top(), 53);
  EXPECT_EQ(black.right(), blue.right() + 3);
  EXPECT_EQ(black.bottom(), blue.bottom() + 3);
  EXPECT_EQ(image.pixelColor(49, 49), image.pixelColor(w - 1, 49));  // nothing drawn above
}

TEST(InstallWindow, DialogControlsAndBackground) {
  OffscreenApplication();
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
    // Bitmap 101 of the plug-in, at its own size.
    auto* picture = dialog.findChild<QLabel*>("1009");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().size(), QSize(120, 240));
    EXPECT_EQ(picture->size(), QSize(120, 240));
    auto* target = dialog.findChild<QLineEdit*>("1003");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->text().toStdString(), f.home + "/opt/Quorvane 3/");
    EXPECT_EQ(target->maxLength(), 260);
    EXPECT_EQ(dialog.findChild<QLabel*>("1007")->buddy(), target);  // "&Cílová složka"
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

    // QV_INSTALLER_SCREENSHOT=FILE.png: the background with the dialog in its middle, as
    // the README shows it.
    if (const char* out = std::getenv("QV_INSTALLER_SCREENSHOT")) {
      dialog.findChild<QCheckBox*>("1002")->setChecked(true);  // as it opened
      background.resize(720, 420);
      dialog.adjustSize();
      QImage shot = background.grab().toImage();
      QPainter painter(&shot);
      const QPixmap window = dialog.grab();
      painter.drawPixmap((shot.width() - window.width()) / 2,
                         (shot.height() - window.height()) / 2 + 30, window);
      painter.end();
      EXPECT_TRUE(shot.save(out));
    }
  }
  if (binding.Plugin().onExit) binding.Plugin().onExit();
  binding.Release();
}

}  // namespace

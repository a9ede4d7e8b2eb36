#include "viewer/browse/IconLists.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <array>

#include "catalogue/CVolumeRecord.h"

// The bundled pictograms live in a static library: their registration must be
// called by name, and from outside any namespace.
static void InitBundledIconResources() { Q_INIT_RESOURCE(viewer_icons); }

namespace qv {
namespace {

// Icon resources 140..157 in order; nullptr: always the bundled picture (the
// catalogue and category pictures are the program's own).
constexpr const char* kThemeNames[kIconCount] = {
    nullptr,                  // 140 database
    "drive-optical",          // 141 CD/DVD
    "media-floppy",           // 142 floppy
    "folder",                 // 143 folder
    "folder-open",            // 144 open folder
    "drive-harddisk",         // 145 hard disk
    "drive-harddisk",         // 146
    "drive-removable-media",  // 147
    "network-server",         // 148 network
    "network-server",         // 149
    nullptr,                  // 150 RAM disk
    "drive-removable-media",  // 151 unknown type
    "text-x-generic",         // 152 file
    "go-up",                  // 153 ".."
    "package-x-generic",      // 154 archive
    "folder-remote",          // 155 FTP server
    nullptr,                  // 156 audio CD
    nullptr,                  // 157 other / category
};

std::array<QIcon, kIconCount>& Icons() {
  static std::array<QIcon, kIconCount> icons;
  return icons;
}

QIcon g_arrowUp, g_arrowDown;

// True when the icon draws at least one visible pixel at 16 pixels.
bool Draws(const QIcon& icon) {
  if (icon.isNull()) return false;
  const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

}  // namespace

QIcon BundledIcon(int index) {
  if (index < 0 || index >= kIconCount) return {};
  InitBundledIconResources();
  QIcon icon;
  for (int size : {16, 32, 64}) {
    const QString file = QStringLiteral(":/icons/%1/%2.png").arg(size).arg(140 + index);
    if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

QIcon DrawableThemeIcon(const QString& name) {
  if (name.isEmpty() || !QIcon::hasThemeIcon(name)) return {};
  QIcon icon = QIcon::fromTheme(name);
  return Draws(icon) ? icon : QIcon();
}

void InitIconLists() {
  if (!Icons()[0].isNull()) return;
  InitBundledIconResources();
  if (QIcon::fallbackThemeName().isEmpty() && QFile::exists("/usr/share/icons/Adwaita"))
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  for (int i = 0; i < kIconCount; ++i) {
    QIcon icon = kThemeNames[i] ? DrawableThemeIcon(QString::fromLatin1(kThemeNames[i])) : QIcon();
    Icons()[size_t(i)] = icon.isNull() ? BundledIcon(i) : icon;
  }
  // Bitmap 155 is the ascending arrow, 154 the descending one.
  g_arrowUp = QIcon(QStringLiteral(":/icons/arrows/155.png"));
  g_arrowDown = QIcon(QStringLiteral(":/icons/arrows/154.png"));
}

const QIcon& ListIcon(int index) {
  static const QIcon none;
  if (index < 0 || index >= kIconCount) return none;
  return Icons()[size_t(index)];
}

const QIcon& SortArrow(bool ascending) { return ascending ? g_arrowUp : g_arrowDown; }

int VolumeTypeIcon(uint32_t type) {
  // The list's images are numbered like the icon resources from 140 on; the type is
  // compared as 16 bits.
  return int(VolumeTypeIconId(uint16_t(type))) - 140;
}

}  // namespace qv

#include "viewer/browse/IconLists.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <array>

namespace qv {
namespace {

struct IconSource {
  const char* themeName;
  QStyle::StandardPixmap fallback;
};

// Icon resources 140..157 in order.
constexpr IconSource kSources[kIconCount] = {
    {"drive-multidisk", QStyle::SP_FileDialogDetailedView},  // 140 database
    {"drive-optical", QStyle::SP_DriveCDIcon},               // 141 CD/DVD
    {"media-floppy", QStyle::SP_DriveFDIcon},                // 142 floppy
    {"folder", QStyle::SP_DirClosedIcon},                    // 143 folder
    {"folder-open", QStyle::SP_DirOpenIcon},                 // 144 open folder
    {"drive-harddisk", QStyle::SP_DriveHDIcon},              // 145 hard disk
    {"drive-harddisk", QStyle::SP_DriveHDIcon},              // 146
    {"drive-removable-media", QStyle::SP_DriveHDIcon},       // 147
    {"network-server", QStyle::SP_DriveNetIcon},             // 148 network
    {"network-workgroup", QStyle::SP_DriveNetIcon},          // 149
    {"media-flash", QStyle::SP_DriveHDIcon},                 // 150 RAM disk
    {"drive-removable-media", QStyle::SP_DriveHDIcon},       // 151 unknown type
    {"text-x-generic", QStyle::SP_FileIcon},                 // 152 file
    {"go-up", QStyle::SP_FileDialogToParent},                // 153 ".."
    {"package-x-generic", QStyle::SP_DirLinkIcon},           // 154 archive
    {"folder-remote", QStyle::SP_DriveNetIcon},              // 155 FTP server
    {"media-optical-audio", QStyle::SP_DriveCDIcon},         // 156 audio CD
    {"folder-saved-search", QStyle::SP_DirIcon},             // 157 other / category
};

std::array<QIcon, kIconCount>& Icons() {
  static std::array<QIcon, kIconCount> icons;
  return icons;
}

QIcon g_arrowUp, g_arrowDown;

QIcon MakeArrow(bool up) {
  QPixmap pm(8, 8);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(96, 96, 96));
  const QPointF upPts[3] = {{4, 1}, {8, 7}, {0, 7}};
  const QPointF downPts[3] = {{0, 1}, {8, 1}, {4, 7}};
  p.drawPolygon(up ? upPts : downPts, 3);
  return QIcon(pm);
}

}  // namespace

void InitIconLists() {
  if (!Icons()[0].isNull()) return;
  if (QIcon::fallbackThemeName().isEmpty() && QFile::exists("/usr/share/icons/Adwaita"))
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  QStyle* style = QApplication::style();
  for (int i = 0; i < kIconCount; ++i) {
    const QString bundled = QStringLiteral(":/icons/%1.png").arg(140 + i);
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(kSources[i].themeName));
    if (icon.isNull() && QFile::exists(bundled)) icon = QIcon(bundled);
    if (icon.isNull()) icon = style->standardIcon(kSources[i].fallback);
    Icons()[i] = icon;
  }
  g_arrowUp = MakeArrow(true);
  g_arrowDown = MakeArrow(false);
}

const QIcon& ListIcon(int index) {
  static const QIcon none;
  if (index < 0 || index >= kIconCount) return none;
  return Icons()[index];
}

const QIcon& SortArrow(bool ascending) { return ascending ? g_arrowUp : g_arrowDown; }

int VolumeTypeIcon(uint32_t type) {
  switch (type) {
    case 2: return 2;
    case 3: return 5;
    case 4: return 8;
    case 5: return 1;
    case 6: return 10;
    case 100: return 15;
    case 101: return 16;
    case 200: return 17;
    default: return 11;
  }
}

uint32_t VolumeTypeLabel(uint32_t type) {
  switch (type) {
    case 2: return 464;
    case 3: return 465;
    case 4: return 466;
    case 5: return 467;
    case 6: return 468;
    case 100: return 469;
    case 101: return 480;
    default: return 470;
  }
}

}  // namespace qv

#include "viewer/frame/ToolbarImages.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "viewer/browse/IconLists.h"
#include "viewer/frame/Commands.h"

namespace qv {
namespace {

const int kToolbar[] = {
    cmd::kFileOpen,       cmd::kSaveCopy,       0,
    cmd::kSearch,         0,                    cmd::kViewLargeIcons,
    cmd::kViewSmallIcons, cmd::kViewList,       cmd::kViewDetails,
    0,                    cmd::kCommentBar,     cmd::kPreviewBar,
    cmd::kCategoryTree,   0,                    cmd::kVolumeInfo,
    cmd::kVolumeStats,    0,                    cmd::kAppAbout,
};

// How a picture is drawn when the icon theme lacks it: the style's picture, or one of
// our own where the style's would look like another button's.
enum class Drawn { None, LargeIcons, SmallIcons, List, Details, Statistics, About };

struct Image {
  int id;
  const char* theme;
  QStyle::StandardPixmap fallback;
  Drawn drawn;
};

const Image kImages[] = {
    {cmd::kFileOpen, "document-open", QStyle::SP_DialogOpenButton, Drawn::None},
    {cmd::kSaveCopy, "document-save-as", QStyle::SP_DialogSaveButton, Drawn::None},
    {cmd::kSearch, "edit-find", QStyle::SP_FileDialogContentsView, Drawn::None},
    {cmd::kViewLargeIcons, "view-list-icons", QStyle::SP_CustomBase, Drawn::LargeIcons},
    {cmd::kViewSmallIcons, "view-grid", QStyle::SP_CustomBase, Drawn::SmallIcons},
    {cmd::kViewList, "view-list-text", QStyle::SP_CustomBase, Drawn::List},
    {cmd::kViewDetails, "view-list-details", QStyle::SP_CustomBase, Drawn::Details},
    {cmd::kCommentBar, "accessories-text-editor", QStyle::SP_FileDialogInfoView, Drawn::None},
    {cmd::kPreviewBar, "image-x-generic", QStyle::SP_DesktopIcon, Drawn::None},
    {cmd::kCategoryTree, "folder-saved-search", QStyle::SP_DirIcon, Drawn::None},
    {cmd::kVolumeInfo, "dialog-information", QStyle::SP_MessageBoxInformation, Drawn::None},
    {cmd::kVolumeStats, "x-office-spreadsheet", QStyle::SP_CustomBase, Drawn::Statistics},
    {cmd::kAppAbout, "help-about", QStyle::SP_CustomBase, Drawn::About},
    {cmd::kFileClose, "window-close", QStyle::SP_DialogCloseButton, Drawn::None},
    {cmd::kSaveContents, "document-save", QStyle::SP_DialogSaveButton, Drawn::None},
    {cmd::kExpandAll, "list-add", QStyle::SP_ArrowDown, Drawn::None},
};

// Draws `kind` on a 16 x 16 grid scaled to `side` pixels.
QPixmap DrawPicture(Drawn kind, int side) {
  QPixmap pm(side, side);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(side / 16.0, side / 16.0);
  const QColor ink(0x30, 0x40, 0x60), tile(0x4a, 0x7c, 0xc4), paper(Qt::white);
  p.setPen(QPen(ink, 1));
  switch (kind) {
    case Drawn::LargeIcons:  // four large tiles
      p.setBrush(tile);
      for (int y : {1, 9})
        for (int x : {1, 9}) p.drawRect(QRectF(x + 0.5, y + 0.5, 5, 5));
      break;
    case Drawn::SmallIcons:  // small tiles, each with its name beside it, in two columns
      for (int y : {2, 7, 12})
        for (int x : {1, 9}) {
          p.setBrush(tile);
          p.drawRect(QRectF(x + 0.5, y + 0.5, 2, 2));
          p.drawLine(QPointF(x + 4, y + 1.5), QPointF(x + 6.5, y + 1.5));
        }
      break;
    case Drawn::List:  // one column of names with bullets
      for (int y : {2, 6, 10, 14}) {
        p.setBrush(tile);
        p.drawRect(QRectF(1.5, y - 1.5, 2, 2));
        p.drawLine(QPointF(5, y - 0.5), QPointF(14.5, y - 0.5));
      }
      break;
    case Drawn::Details:  // a table: a header and rows with columns
      p.setBrush(paper);
      p.drawRect(QRectF(0.5, 1.5, 15, 13));
      p.fillRect(QRectF(1, 2, 14, 3), tile);
      for (int y : {7, 10, 13}) p.drawLine(QPointF(2, y + 0.5), QPointF(14, y + 0.5));
      p.drawLine(QPointF(7.5, 2), QPointF(7.5, 14.5));
      p.drawLine(QPointF(11.5, 2), QPointF(11.5, 14.5));
      break;
    case Drawn::Statistics: {  // a bar chart
      const int heights[] = {6, 11, 8, 13};
      p.drawLine(QPointF(0.5, 15.5), QPointF(15.5, 15.5));
      for (int i = 0; i < 4; ++i) {
        p.setBrush(i % 2 ? QColor(0xe0, 0x8a, 0x2c) : tile);
        p.drawRect(QRectF(1.5 + i * 3.5, 15.5 - heights[i], 2.5, heights[i]));
      }
      break;
    }
    case Drawn::About: {  // a question mark on a blue disc
      p.setBrush(QColor(0x2f, 0x6f, 0xc0));
      p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
      QFont font = QApplication::font();
      font.setBold(true);
      font.setPixelSize(12);
      p.setFont(font);
      p.setPen(paper);
      p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case Drawn::None:
      break;
  }
  p.end();
  return pm;
}

// The disabled look: grey and faint, whatever the style would make of it.
QPixmap Greyed(const QPixmap& pm) {
  QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = 128 + qGray(line[x]) / 3;
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

std::span<const int> ToolbarCommands() { return kToolbar; }

QIcon ToolbarImage(int id) {
  for (const Image& image : kImages) {
    if (image.id != id) continue;
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(image.theme));
    QIcon icon;
    for (int side : {16, 22, 24, 32}) {
      const QPixmap normal = !themed.isNull()             ? themed.pixmap(side, side)
                             : image.drawn != Drawn::None ? DrawPicture(image.drawn, side)
                                                          : QApplication::style()
                                                                ->standardIcon(image.fallback)
                                                                .pixmap(side, side);
      icon.addPixmap(normal, QIcon::Normal);
      icon.addPixmap(Greyed(normal), QIcon::Disabled);
    }
    return icon;
  }
  return {};
}

}  // namespace qv

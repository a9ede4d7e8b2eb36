/*
 * Provides dock widgets whose sizes are kept in the profile per kind of docking, plus the two bars
 * built on them: a read-only comment view and a thumbnail view. Docking classes a bar as floating,
 * vertical or horizontal. That letter picks the pair of size keys that SaveBarSize writes and
 * StoredBarSize reads.
 */
#include "viewer/frame/ControlBars.h"

#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>

#include "platform/StringTable.h"
#include "viewer/app/DialogFont.h"
#include "catalogue/Profile.h"
#include "viewer/app/QtText.h"

namespace qv {

// Paints the held image unscaled from the widget's top-left corner; a null image paints nothing.
class CPreviewWidget : public QWidget {
 public:
  using QWidget::QWidget;
  QImage image;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, image);
  }
};

namespace {

// For id 12333 the section is Bars\BarState12333.
std::string BarSection(int id) { return Format("Bars\\BarState%d", id); }

// "H" docked at the top or bottom, "V" left or right, "F" floating.
char Docking(const QDockWidget* bar, const QMainWindow* frame) {
  if (bar->isFloating()) return 'F';
  const Qt::DockWidgetArea area = frame->dockWidgetArea(const_cast<QDockWidget*>(bar));
  // Top, bottom and any other area count as horizontal.
  return (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) ? 'V' : 'H';
}

}  // namespace

CSizingControlBar::CSizingControlBar(const QString& title, int id, QWidget* parent)
    : QDockWidget(title, parent), m_id(id) {
  setObjectName(QString::number(id));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
}

void CSizingControlBar::SaveBarSize(const QMainWindow* frame) const {
  const std::string section = BarSection(m_id);
  const char d = Docking(this, frame);
  // A hidden bar yields an empty size, so nothing is written and the size stored earlier stays.
  const QSize size = isVisible() ? this->size() : QSize();
  if (size.isEmpty()) return;
  WriteProfileInt(section, Format("s%cCX", d), uint32_t(size.width()));
  WriteProfileInt(section, Format("s%cCY", d), uint32_t(size.height()));
}

QSize CSizingControlBar::StoredBarSize(const QMainWindow* frame) const {
  const std::string section = BarSection(m_id);
  const char d = Docking(this, frame);
  const int cx = int(GetProfileInt(section, Format("s%cCX", d), 0));
  const int cy = int(GetProfileInt(section, Format("s%cCY", d), 0));
  // A stored value outside 1..10000 in either dimension gives an invalid size, the same as having
  // none stored.
  if (cx <= 0 || cy <= 0 || cx > 10000 || cy > 10000) return {};
  return {cx, cy};
}

CCommentBar::CCommentBar(QWidget* parent)
    : CSizingControlBar(QStr(398), kCommentBarId, parent) {
  m_edit = new QPlainTextEdit(this);
  m_edit->setReadOnly(true);
  m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // At least two text lines high, measured in the edit's own font.
  m_edit->setMinimumHeight(2 * m_edit->fontMetrics().height());
  if (DialogFontEnabled()) {
    QFont font = DialogFont();
    // The comment takes the dialog font, at 8.5 points, only when that font is enabled.
    font.setPointSizeF(8.5);
    m_edit->setFont(font);
  }
  setWidget(m_edit);
}

void CCommentBar::SetText(const QString& text) { m_edit->setPlainText(text); }
QString CCommentBar::Text() const { return m_edit->toPlainText(); }

CPreviewBar::CPreviewBar(QWidget* parent)
    : CSizingControlBar(QStr(436), kPreviewBarId, parent) {
  m_view = new CPreviewWidget(this);
  m_view->setMinimumSize(40, 40);
  setWidget(m_view);
}

void CPreviewBar::SetBitmap(const QImage& image) {
  m_view->image = image;
  // Schedules a repaint so the new image shows.
  m_view->update();
}

const QImage& CPreviewBar::Bitmap() const { return m_view->image; }

}  // namespace qv

/*
 * Moves or stretches each control registered with AddAnchor by how much the dialog's size changed.
 * It keeps a size grip in the bottom-right corner and fixes the first shown size as the minimum.
 */
#include "viewer/app/CAnchorDialog.h"

#include <QResizeEvent>
#include <QSizeGrip>

namespace qv {

CAnchorDialog::CAnchorDialog(QWidget* parent) : QDialog(parent) {
  m_grip = new QSizeGrip(this);
  m_grip->resize(m_grip->sizeHint());
}

void CAnchorDialog::AddAnchor(QWidget* control, unsigned flags) {
  m_anchors.push_back({control, flags});
}

void CAnchorDialog::showEvent(QShowEvent* event) {
  if (!m_minimumSet) {
    setMinimumSize(size());
    m_minimumSet = true;
  }
  QDialog::showEvent(event);
}

void CAnchorDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  m_grip->move(width() - m_grip->width(), height() - m_grip->height());
  m_grip->raise();
  if (isMinimized()) return;
  const QSize now = event->size();
  // The first resize only records the size. After that, widening from 400 to 460 gives dx 60, so a
  // right-anchored control at x 300 moves to 360. A minimized resize leaves m_previous unchanged.
  if (m_previous.isValid()) {
    const int dx = now.width() - m_previous.width();
    const int dy = now.height() - m_previous.height();
    for (const Anchor& a : m_anchors) {
      QRect r = a.control->geometry();
      if (a.flags & kAnchorWidth) r.setWidth(r.width() + dx);
      else if (a.flags & kAnchorRight) r.translate(dx, 0);
      if (a.flags & kAnchorHeight) r.setHeight(r.height() + dy);
      else if (a.flags & kAnchorBottom) r.translate(0, dy);
      a.control->setGeometry(r);
      a.control->update();
    }
  }
  m_previous = now;
}

}  // namespace qv

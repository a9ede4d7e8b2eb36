#include "viewer/browse/CSortHeader.h"

#include <QIcon>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeaderV2>
#include <algorithm>

namespace qv {

namespace {

constexpr int kArrowSize = 8;    // the arrows are 8 x 8 pixmaps
constexpr int kArrowMargin = 4;  // between the arrow and the section's right edge
constexpr int kArrowGap = 4;     // between the text and the arrow

// Horizontal room that a section gives up to its arrow.
constexpr int kArrowRoom = kArrowGap + kArrowSize + kArrowMargin;

}  // namespace

CSortHeader::CSortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

QIcon CSortHeader::Arrow(int logicalIndex) const {
  if (!model()) return {};
  return model()->headerData(logicalIndex, orientation(), kSortArrowRole).value<QIcon>();
}

QRect CSortHeader::ArrowRectIn(const QRect& section) const {
  return QRect(section.right() + 1 - kArrowMargin - kArrowSize,
               section.top() + (section.height() - kArrowSize) / 2, kArrowSize, kArrowSize);
}

QRect CSortHeader::ArrowRect(int logicalIndex) const {
  if (logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex)) return {};
  if (Arrow(logicalIndex).isNull()) return {};
  const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                      viewport()->height());
  return ArrowRectIn(section);
}

// The section is drawn as the style's CE_Header would (background, then the label in
// SE_HeaderLabel), except that the label ends before the arrow: right-aligned titles
// move left of it and long ones are elided short of it.
void CSortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const QIcon arrow = Arrow(logicalIndex);
  if (arrow.isNull() || !rect.isValid()) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  QStyleOptionHeaderV2 opt;
  initStyleOption(&opt);
  initStyleOptionForIndex(&opt, logicalIndex);
  opt.rect = rect;
  opt.icon = QIcon();
  painter->save();
  painter->setClipRect(rect, Qt::IntersectClip);
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
  QStyleOptionHeaderV2 label = opt;
  label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
  label.rect.setRight(std::min(label.rect.right(), rect.right() - kArrowRoom));
  if (label.rect.isValid()) {
    label.text = label.fontMetrics.elidedText(label.text, textElideMode(), label.rect.width());
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
  }
  if (opt.sortIndicator != QStyleOptionHeader::None) {
    QStyleOptionHeaderV2 indicator = opt;
    indicator.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
    style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &indicator, painter, this);
  }
  arrow.paint(painter, ArrowRectIn(rect), Qt::AlignCenter,
              isEnabled() ? QIcon::Normal : QIcon::Disabled);
  painter->restore();
}

int CSortHeader::DefaultSectionWidth(int logicalIndex, int chars) const {
  const QFontMetrics text = parentWidget() ? parentWidget()->fontMetrics() : fontMetrics();
  const int unit =
      std::max({1, text.averageCharWidth(), text.horizontalAdvance(QLatin1Char('0'))});
  const int margins = 2 * QApplication::style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;
  const QString title =
      model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
              : QString();
  return std::max(chars * unit, fontMetrics().horizontalAdvance(title) + margins);
}

QSize CSortHeader::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  if (!Arrow(logicalIndex).isNull()) size.rwidth() += kArrowRoom;
  return size;
}

}  // namespace qv

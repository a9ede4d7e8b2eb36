// CSortHeader: the file list's column header. The sort column carries a small arrow
// at its right edge, which Qt's styles cannot do (they draw a header's decoration
// left of the text); the model answers the arrow under kSortArrowRole.
#pragma once

#include <QHeaderView>

namespace qv {

// Header data role of the arrow (a QIcon) that the sort column shows.
inline constexpr int kSortArrowRole = Qt::UserRole + 1;

class CSortHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit CSortHeader(QWidget* parent = nullptr);

  // Where the arrow of `logicalIndex` is painted, in viewport coordinates; empty when
  // the section has no arrow or is hidden.
  QRect ArrowRect(int logicalIndex) const;

  // A column's default width: `chars` characters of the view's font, counted at the
  // wider of its average character and its digits (sizes and times are digits), and
  // never narrower than the column's title with the sort arrow beside it.
  int DefaultSectionWidth(int logicalIndex, int chars) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;

 private:
  QIcon Arrow(int logicalIndex) const;
  QRect ArrowRectIn(const QRect& section) const;
};

}  // namespace qv

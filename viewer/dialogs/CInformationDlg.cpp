/*
 * Builds the information window: one row per InformationRow, with right-aligned values and an
 * optional icon. Columns are widened to their content and the window is sized to fit them. Anchors
 * stretch the list and keep OK at the bottom right, and closing saves the window placement.
 */
#include "viewer/dialogs/CInformationDlg.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "viewer/app/QtText.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/browse/IconLists.h"

namespace qv {
namespace {

enum : uint32_t { kStrItem = 245, kStrValue = 246 };
constexpr int kFirstVolumeIcon = 140;  // volume icon numbers 141-157 are list icons 1-17

// The catalogue code gives the database icon, and codes 141 to 157 give list icons 1 to 17 (145
// becomes 5, the hard disk). Any other code, 140 included, gives a null icon, so that row shows
// none.
QIcon RowIcon(uint32_t icon) {
  if (icon == kInfoIconCatalogue) return ListIcon(kIconDatabase);
  if (icon > uint32_t(kFirstVolumeIcon) && icon < uint32_t(kFirstVolumeIcon + kIconCount))
    return ListIcon(int(icon) - kFirstVolumeIcon);
  return {};
}

}  // namespace

CInformationDlg::CInformationDlg(QWidget* parent, const Information& info) : CAnchorDialog(parent) {
  setObjectName(QStringLiteral("138"));
  setWindowTitle(FromAnsi(info.caption));
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("List"));
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setColumnCount(4);
  m_list->setHeaderLabels({QStr(kStrItem), QStr(kStrValue), QStr(kStrValue), QStr(kStrValue)});
  // Widths scale with the font, and the max keeps a zero average width from collapsing them.
  const int c = std::max(1, fontMetrics().averageCharWidth());
  m_list->setColumnWidth(0, 27 * c);
  for (int col = 1; col < 4; ++col) {
    m_list->setColumnWidth(col, 18 * c);
    m_list->headerItem()->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
  }
  for (const InformationRow& row : info.rows) {
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(0, FromAnsi(row.label));
    item->setIcon(0, RowIcon(row.icon));
    for (int col = 1; col < 4; ++col) {
      item->setText(col, FromAnsi(row.cells[col - 1]));
      item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  // Columns as wide as their longest text ("1.1.2017, 0:00:00" in the user's formats),
  // never narrower than the defaults; the window grows to show them all.
  int columns = 0;
  for (int col = 0; col < 4; ++col) {
    const int defaultWidth = m_list->columnWidth(col);
    m_list->resizeColumnToContents(col);
    m_list->setColumnWidth(col, std::max(defaultWidth, m_list->columnWidth(col)));
    columns += m_list->columnWidth(col);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The minimum is the default column sum of 27 + 3 × 18 = 81 characters plus 40 pixels. Columns
  // widened by their content widen the window to their sum plus the scroll bar, both frames and 24
  // pixels.
  const int width = std::max(81 * c + 40, columns + scrollBar + 2 * m_list->frameWidth() + 24);
  resize(width, 420);
  m_list->setGeometry(10, 10, width - 20, 366);
  ok->setGeometry(width - 96, 384, 86, 28);
  AddAnchor(m_list, kAnchorWidth | kAnchorHeight);
  AddAnchor(ok, kAnchorRight | kAnchorBottom);
}

void CInformationDlg::done(int result) {
  // accept and reject both end in done, so the placement is saved however the window closes.
  SaveWindowPlacement(this, kInformationSection, "Window Position");
  CAnchorDialog::done(result);
}

}  // namespace qv

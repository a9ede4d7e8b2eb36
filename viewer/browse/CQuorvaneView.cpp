/*
 * Implements the file list pane. One CFileListModel and one shared selection model feed two views
 * in a stacked widget: a QListView for the icon and list styles and a QTreeView for details, with
 * SetStyle choosing which is visible. Callers fill the list through SetFolderRows, SetVolumeRows
 * or SetCategoryRows. Each of these switches the mode, saving the old mode's column widths and
 * loading or restoring the new mode's, then sizes thumbnails and the name column. Sort keys are
 * kept per mode, and selections can be kept as row flags or entry keys so they can be restored
 * after a re-sort or refill. Marking operations mute SelectionChangedByUser through m_reporting
 * and emit once at the end. Context menus, focus and keys from both views go through eventFilter.
 */
#include "viewer/browse/CQuorvaneView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "viewer/app/ProfileLists.h"
#include "viewer/app/QtText.h"
#include "catalogue/ViewerSettings.h"
#include "viewer/browse/CSortHeader.h"
#include "catalogue/ListSort.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/ControlBars.h"
#include "viewer/search/CSelectFilter.h"
#include "search/MaskMarking.h"

namespace qv {
namespace {

// Type-ahead searches the stored names, not the displayed texts.
template <typename Base>
class CTypeAheadView : public Base {
 public:
  // The owner is also the Qt parent. The view's own keyboardSearch is replaced by the owner's
  // TypeAhead.
  explicit CTypeAheadView(CQuorvaneView* owner) : Base(owner), m_owner(owner) {}
  void keyboardSearch(const QString& text) override { m_owner->TypeAhead(text); }

 private:
  CQuorvaneView* m_owner;
};

// With uniform item sizes the icon view sizes every cell like the first row's (".."):
// while a grid is set, a cell is the grid's size so that whole names fit.
class CGridCellDelegate : public QStyledItemDelegate {
 public:
  explicit CGridCellDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize grid = m_view->gridSize();
    // A grid of 96x60 gives cells of 94x58. With no grid set, the base size hint is used.
    return grid.isValid() ? grid - QSize(2, 2) : QStyledItemDelegate::sizeHint(option, index);
  }

 private:
  QListView* m_view;
};

// Default widths in characters for the six columns of volume mode, turned into pixels by the
// header's DefaultSectionWidth.
const int kVolumeWidths[] = {20, 10, 11, 11, 17, 30};
// "." would remove a row from its category: categories cannot be changed here.
constexpr uint32_t kMsgCategoriesReadOnly = 182;

// Default widths in characters for the seven columns of folder mode.
constexpr int kFileWidths[] = {20, 4, 11, 15, 17, 6, 30};
// Name, rating, size and time show the texts of folder contents: their widths too.
constexpr int kCategoryWidths[] = {kFileWidths[kColName], kFileWidths[kColRating],
                                   kFileWidths[kColSize], kFileWidths[kColTime], 15, 30, 30};
// Indexed by ModeIndex; each prefix names one mode's stored column widths.
const char* const kWidthPrefix[] = {"hv", "hf", "hc"};

int ModeIndex(ListMode m) {
  // Modes without saved columns, such as Closing, get -1, so their widths are neither saved nor
  // applied.
  return m == ListMode::Volumes ? 0 : m == ListMode::Folder ? 1 : m == ListMode::Category ? 2 : -1;
}

}  // namespace

CQuorvaneView::CQuorvaneView(CChildFrame* frame) : m_frame(frame) {
  m_model = new CFileListModel(this);
  m_model->SetDocument(frame->Document());
  m_model->SetDamageHandler([frame] { frame->ReportReadDamage(); });
  const ViewerSettings& s = Settings();
  // The settings are applied before the views exist, so the first filling already uses them.
  ApplySettings(s);

  m_selection = new QItemSelectionModel(m_model, this);
  m_stack = new QStackedWidget(this);
  m_icons = new CTypeAheadView<QListView>(this);
  m_details = new CTypeAheadView<QTreeView>(this);
  m_icons->setObjectName(QStringLiteral("IconView"));
  m_details->setObjectName(QStringLiteral("DetailsView"));
  m_details->setHeader(new CSortHeader(m_details));
  // Both views share the model and the selection model, so switching style keeps the rows and the
  // selection.
  for (QAbstractItemView* v :
       {static_cast<QAbstractItemView*>(m_icons), static_cast<QAbstractItemView*>(m_details)}) {
    v->setModel(m_model);
    v->setSelectionModel(m_selection);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->installEventFilter(this);
    // Context-menu events may arrive at the view itself or at its viewport, so both are filtered.
    v->viewport()->installEventFilter(this);
    v->setContextMenuPolicy(Qt::DefaultContextMenu);  // handled in eventFilter
    connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
      // Double-clicking activates only when at most one row is selected. A multi-selection is left
      // as it is.
      if (SelectedRows().size() <= 1) emit Activated(i.row());
    });
    connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
      if (Settings().oneClickActivate && SelectedRows().size() <= 1) emit Activated(i.row());
    });
    m_stack->addWidget(v);
  }
  m_icons->setUniformItemSizes(true);
  m_icons->setItemDelegate(new CGridCellDelegate(m_icons));
  // The icon view lays out items in batches of 2000, and each cell has the size the delegate
  // reports.
  m_icons->setLayoutMode(QListView::Batched);
  m_icons->setBatchSize(2000);
  m_icons->setResizeMode(QListView::Adjust);
  m_icons->setModelColumn(0);
  m_details->setRootIsDecorated(false);
  m_details->setUniformRowHeights(true);
  m_details->setItemsExpandable(false);
  m_details->setAllColumnsShowFocus(true);
  m_details->header()->setSectionsClickable(true);
  m_details->header()->setSectionsMovable(false);
  m_details->header()->setStretchLastSection(false);
  m_details->header()->setHighlightSections(false);
  connect(m_details->header(), &QHeaderView::sectionClicked, this, &CQuorvaneView::OnHeaderClicked);
  // Both signals report only while m_reporting is set, so bulk marking can stay silent until it
  // finishes.
  connect(m_selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
    if (m_reporting) emit SelectionChangedByUser(now.row());
  });
  connect(m_selection, &QItemSelectionModel::selectionChanged, this, [this] {
    if (m_reporting) emit SelectionChangedByUser(FocusedIndex());
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_stack);
  // Chooses the initial style and the visible view from the settings.
  SetStyle(int(s.viewType));
}

CQuorvaneView::~CQuorvaneView() = default;

void CQuorvaneView::ApplySettings(const ViewerSettings& s) {
  ListViewSettings& vs = m_model->Settings();
  vs.text.show = s.show;
  vs.text.onlyBytes = s.onlyBytes != 0;
  vs.text.showSystemIcons = s.showSystemIcons != 0;
  vs.text.showFiles = s.showFiles != 0;
  vs.showThumbnails = s.showThumbnails != 0;
  vs.showTooltips = s.showTooltips != 0;
  m_showFolders = s.showFolders != 0;
  m_showArchives = s.showArchives != 0;
  // The stored sort setting is the folder-mode key; a sortType of 0 means ascending.
  m_folderKey = SortKeyFromSetting(s.sort);
  m_ascending = s.sortType == 0;
}

QAbstractItemView* CQuorvaneView::CurrentView() const {
  // Only the details style uses the tree view. The large icons, small icons and list styles all
  // share the list view.
  return m_style == kStyleDetails ? static_cast<QAbstractItemView*>(m_details) : m_icons;
}

int CQuorvaneView::SortKey() const {
  // Volume and category listings keep their own keys, and every other mode uses the folder key.
  switch (m_model->Mode()) {
    case ListMode::Volumes: return m_volumeKey;
    case ListMode::Category: return m_categoryKey;
    default: return m_folderKey;
  }
}

void CQuorvaneView::SaveColumnWidthsOfMode() {
  const int m = ModeIndex(m_columnsMode);
  // Saves the widths of the mode the header currently shows, at most kMaxColumns of them, both in
  // memory and in the settings.
  if (m < 0 || m_details->header()->count() == 0) return;
  std::vector<int> widths;
  for (int c = 0; c < m_details->header()->count() && c < kMaxColumns; ++c)
    widths.push_back(m_details->header()->sectionSize(c));
  m_widths[size_t(m)] = widths;
  SaveColumnWidths(widths, "View", kWidthPrefix[m]);
}

void CQuorvaneView::SetMode(ListMode mode) {
  if (mode == m_columnsMode) return;
  SaveColumnWidthsOfMode();
  // Closing only saves the widths and records the mode; the model and the columns are left as they
  // are.
  if (mode == ListMode::Closing) {
    m_columnsMode = mode;
    return;
  }
  m_columnsMode = mode;
  m_model->SetMode(mode);
  ApplyColumns();
}

void CQuorvaneView::ApplyColumns() {
  const int m = ModeIndex(m_columnsMode);
  if (m < 0) return;
  // On a mode's first use, the defaults come from the character widths, and stored widths override
  // them as far as both reach. With 3 stored widths, volume mode takes those 3 and keeps the last
  // 3 defaults; extra stored widths are dropped.
  if (!m_widthsLoaded[size_t(m)]) {
    m_widthsLoaded[size_t(m)] = true;
    std::vector<int> stored = LoadColumnWidths("View", kWidthPrefix[m]);
    const auto* header = static_cast<const CSortHeader*>(m_details->header());
    const std::span<const int> chars = m == 0   ? std::span<const int>(kVolumeWidths)
                                       : m == 1 ? std::span<const int>(kFileWidths)
                                                : std::span<const int>(kCategoryWidths);
    std::vector<int> widths;
    for (size_t i = 0; i < chars.size(); ++i)
      widths.push_back(header->DefaultSectionWidth(int(i), chars[i]));
    for (size_t i = 0; i < stored.size() && i < widths.size(); ++i) widths[i] = stored[i];
    m_widths[size_t(m)] = widths;
  }
  const auto& widths = m_widths[size_t(m)];
  // Sections beyond the header's current count are skipped.
  for (size_t i = 0; i < widths.size() && int(i) < m_details->header()->count(); ++i)
    m_details->header()->resizeSection(int(i), widths[i]);
  m_model->SetSortIndicator(SortKey(), m_ascending);
}

void CQuorvaneView::SetFolderRows(FileRows rows, CCatalogueFile* file,
                                  const CVolumeRecord* volume) {
  // When the mode stays Folder, SetMode returns before saving. Saving here keeps any manual
  // resizing, which ApplyColumns would otherwise overwrite from m_widths.
  if (m_columnsMode == ListMode::Folder) SaveColumnWidthsOfMode();
  SetMode(ListMode::Folder);
  m_model->SetFolderRows(std::move(rows), file, volume);
  // Thumbnails are measured only for large icons with thumbnails on, and before
  // ApplyThumbnailCell, which reads the measured cell.
  if (m_style == kStyleLargeIcons && m_model->Settings().showThumbnails)
    m_model->MeasureThumbnails();
  ApplyThumbnailCell();
  ApplyColumns();
  AdjustNameColumn();
}

void CQuorvaneView::SetVolumeRows(VolumeRows rows, CCatalogueFile* file) {
  // The same width saving as for folder rows. Volume rows never measure thumbnails.
  if (m_columnsMode == ListMode::Volumes) SaveColumnWidthsOfMode();
  SetMode(ListMode::Volumes);
  m_model->SetVolumeRows(std::move(rows), file);
  ApplyThumbnailCell();
  ApplyColumns();
  AdjustNameColumn();
}

void CQuorvaneView::SetCategoryRows(CategoryRows rows, CCatalogueFile* file) {
  // The same order as for folder rows: save widths, switch mode, load rows, measure thumbnails,
  // then size cells and columns.
  if (m_columnsMode == ListMode::Category) SaveColumnWidthsOfMode();
  SetMode(ListMode::Category);
  m_model->SetCategoryRows(std::move(rows), file);
  if (m_style == kStyleLargeIcons && m_model->Settings().showThumbnails)
    m_model->MeasureThumbnails();
  ApplyThumbnailCell();
  ApplyColumns();
  AdjustNameColumn();
}

void CQuorvaneView::Clear() { m_model->Clear(); }

void CQuorvaneView::ApplyThumbnailCell() {
  ListViewSettings& vs = m_model->Settings();
  // Thumbnail style needs large icons, thumbnails switched on and a measured cell. In every other
  // case the style's large icon size is used.
  vs.thumbnailStyle =
      m_style == kStyleLargeIcons && vs.showThumbnails && m_model->ThumbnailCell().isValid();
  const int large = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
  const QSize icon = vs.thumbnailStyle ? m_model->ThumbnailCell() : QSize(large, large);
  if (m_style == kStyleLargeIcons) {
    m_icons->setIconSize(icon);
    // With a 32x32 icon and a 13-pixel font, the grid is 96 wide, because 32+16 is less than 96,
    // and 32+26+8 = 66 high.
    m_icons->setGridSize(
        QSize(std::max(icon.width() + 16, 96), icon.height() + 2 * fontMetrics().height() + 8));
  }
}

void CQuorvaneView::SetStyle(int style) {
  // An out-of-range style falls back to details.
  if (style < kStyleLargeIcons || style > kStyleDetails) style = kStyleDetails;
  m_style = style;
  m_model->Settings().centredNames = style == kStyleLargeIcons;
  const int small = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
  switch (style) {
    case kStyleLargeIcons:
      m_icons->setViewMode(QListView::IconMode);
      m_icons->setFlow(QListView::LeftToRight);
      m_icons->setWrapping(true);
      m_icons->setWordWrap(true);
      m_icons->setMovement(QListView::Static);
      if (m_model->Settings().showThumbnails) m_model->MeasureThumbnails();
      ApplyThumbnailCell();
      break;
    case kStyleSmallIcons:
    case kStyleList:
      m_icons->setViewMode(QListView::ListMode);
      // Small icons run left to right and the list style top to bottom, both wrapping. The grid is
      // cleared here and then set again by AdjustNameColumn from the widest name.
      m_icons->setFlow(style == kStyleSmallIcons ? QListView::LeftToRight : QListView::TopToBottom);
      m_icons->setWrapping(true);
      m_icons->setWordWrap(false);
      m_icons->setIconSize(QSize(small, small));
      m_icons->setGridSize(QSize());
      m_model->Settings().thumbnailStyle = false;
      AdjustNameColumn();
      break;
    default:
      m_model->Settings().thumbnailStyle = false;
      break;
  }
  m_stack->setCurrentWidget(CurrentView());
  // Runs last, so the views see the final settings, including thumbnailStyle.
  m_model->SettingsChanged();
}

void CQuorvaneView::Resort() {
  // In folder mode, sorting by attributes only beeps and leaves the order unchanged.
  if (m_model->Mode() == ListMode::Folder && SortKey() == kSortAttr) {
    QApplication::beep();
    return;
  }
  m_model->Sort(SortKey(), m_ascending);
}

void CQuorvaneView::SortBy(int key) {
  // The folder key changes even outside folder mode and takes effect at the next folder re-sort.
  m_folderKey = key;
  if (m_model->Mode() == ListMode::Folder) Resort();
}

void CQuorvaneView::SetAscending(bool ascending) {
  m_ascending = ascending;
  Resort();
}

void CQuorvaneView::OnHeaderClicked(int column) {
  const ListMode mode = m_model->Mode();
  if (mode == ListMode::Folder && column == kColAttr) return;  // "Atributy" does not sort
  // The clicked column number is used as the sort key. Clicking the current key's column flips the
  // direction; another column becomes the key and keeps the direction.
  int& key = mode == ListMode::Volumes    ? m_volumeKey
             : mode == ListMode::Category ? m_categoryKey
                                          : m_folderKey;
  if (key == column)
    m_ascending = !m_ascending;
  else
    key = column;
  Resort();
}

int CQuorvaneView::FocusedIndex() const {
  const QModelIndex current = m_selection->currentIndex();
  // The current row counts only while selected. Otherwise the highest selected row is used, and -1
  // when none is selected.
  if (current.isValid() && m_selection->isRowSelected(current.row(), {})) return current.row();
  const QModelIndexList rows = m_selection->selectedRows();
  int last = -1;
  for (const QModelIndex& i : rows) last = std::max(last, i.row());
  return last;
}

std::vector<int> CQuorvaneView::SelectedRows() const {
  std::vector<int> rows;
  // Ranges can repeat a row, for instance one range per column, hence the sort and unique. The
  // result is ascending and has no duplicates.
  for (const QItemSelectionRange& r : m_selection->selection())
    for (int row = r.top(); row <= r.bottom(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::vector<bool> CQuorvaneView::SelectionFlags() const {
  std::vector<bool> flags(size_t(m_model->rowCount()), false);
  for (int row : SelectedRows()) flags[size_t(row)] = true;
  return flags;
}

void CQuorvaneView::SetSelectionFlags(const std::vector<bool>& flags) {
  QItemSelection selection;
  const int last = m_model->columnCount() - 1;
  // Runs of set flags become one range each across all columns: flags 0,1,1,0,1 select rows 1–2
  // and row 4.
  for (size_t i = 0; i < flags.size();) {
    if (!flags[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < flags.size() && flags[j + 1]) ++j;
    selection.select(m_model->index(int(i), 0), m_model->index(int(j), std::max(0, last)));
    i = j + 1;
  }
  // ClearAndSelect replaces the whole selection rather than adding to it.
  m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CQuorvaneView::SelectRows(const std::vector<int>& rows, int focus) {
  std::vector<bool> flags(size_t(m_model->rowCount()), false);
  // Rows outside the model are ignored.
  for (int r : rows)
    if (r >= 0 && size_t(r) < flags.size()) flags[size_t(r)] = true;
  SetSelectionFlags(flags);
  if (focus >= 0 && focus < m_model->rowCount()) {
    // NoUpdate moves the focus without changing the selection just set.
    m_selection->setCurrentIndex(m_model->index(focus, 0), QItemSelectionModel::NoUpdate);
    CurrentView()->scrollTo(m_model->index(focus, 0));
  }
}

void CQuorvaneView::SelectOnly(int row) { SelectRows({row}, row); }

CQuorvaneView::EntryKey CQuorvaneView::KeyOfRow(int row) const {
  // The first value tells the kinds apart: 1 a volume by file area, 4 a category node by address,
  // 2 a folder by rating position, 3 a file by entry position. These keys survive a re-sort,
  // unlike row numbers.
  if (const CVolumeRecord* v = m_model->VolumeAt(row)) return {1, v->m_fileArea};
  if (const CategoryRow* c = m_model->CategoryAt(row))  // the category node it shows
    return {c->node ? 4 : 0, int64_t(reinterpret_cast<intptr_t>(c->node))};
  const CFileItem* f = m_model->FileAt(row);
  // A parent row gives {0, 0} and a missing row {0, -1}, and a category row without a node gives
  // {0, 0} as well.
  if (!f || IsParentRow(*f)) return {0, row < 0 ? -1 : 0};
  // A folder row's entry is known by its rating word; a file's by its entry.
  return f->IsFolderRow() ? EntryKey{2, f->m_ratingPos} : EntryKey{3, f->m_entryPos};
}

std::vector<CQuorvaneView::EntryKey> CQuorvaneView::SelectedKeys() const {
  std::vector<EntryKey> keys;
  for (int row : SelectedRows()) keys.push_back(KeyOfRow(row));
  return keys;
}

void CQuorvaneView::SelectKeys(const std::vector<EntryKey>& keys, const EntryKey& focus) {
  std::vector<int> rows;
  int focusRow = -1;
  for (int r = 0; r < m_model->rowCount(); ++r) {
    const EntryKey key = KeyOfRow(r);
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) rows.push_back(r);
    // The first row whose key equals `focus` gets the focus. If none does, the focus stays
    // unchanged.
    if (key == focus && focusRow < 0) focusRow = r;
  }
  SelectRows(rows, focusRow);
}

void CQuorvaneView::AdjustNameColumn() {
  const int rows = m_model->rowCount();
  if (rows == 0) return;
  // Measure the longest names only: the widest is almost always among them.
  std::vector<std::pair<size_t, int>> lengths;
  lengths.reserve(size_t(rows));
  // Ranks the rows by the byte length of their stored names; only the 64 longest are measured.
  for (int r = 0; r < rows; ++r) lengths.emplace_back(m_model->StoredName(r).size(), r);
  const size_t take = std::min<size_t>(64, lengths.size());
  std::partial_sort(lengths.begin(), lengths.begin() + long(take), lengths.end(),
                    [](auto& a, auto& b) { return a.first > b.first; });
  int widest = 0;
  const QFontMetrics fm = fontMetrics();
  for (size_t i = 0; i < take; ++i)
    widest = std::max(
        widest,
        fm.horizontalAdvance(
            m_model->data(m_model->index(lengths[i].second, 0), Qt::DisplayRole).toString()));
  const int small = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
  // The width adds 30 pixels and one small icon to the widest name: 200 + 30 + 16 gives 246.
  const int width = widest + 30 + small;
  if (m_style == kStyleDetails && Settings().autoAdjustNameColumn)
    m_details->header()->resizeSection(0, width);
  // The list styles give every cell the widest name's width (small icons too: their
  // cells would otherwise all take the first row's width and cut the names).
  if (m_style == kStyleList || m_style == kStyleSmallIcons)
    m_icons->setGridSize(QSize(width, std::max(fm.height(), small) + 4));
}

std::string CQuorvaneView::StatusText(int listRow) const {
  const std::vector<int> selected = SelectedRows();
  // With two or more rows selected, totals are shown instead of a single row's text.
  if (selected.size() >= 2) {
    if (m_model->Mode() == ListMode::Volumes) {
      uint64_t folders = 0, files = 0, size = 0;
      for (int r : selected) {
        const CVolumeRecord* v = m_model->VolumeAt(r);
        folders += v->m_folderCount;
        files += v->m_fileCount;
        size += v->m_totalSize;
      }
      return Format(Str(254).c_str(), FormatNumber(selected.size()).c_str(),
                    FormatNumber(folders).c_str(), FormatNumber(files).c_str(),
                    FormatSize(size).c_str());
    }
    uint64_t folders = 0, files = 0, size = 0;
    for (int r : selected) {
      const CFileItem* f = m_model->EntryAt(r);
      if (!f) continue;
      if (f->m_attributes & kAttrDirectory) {
        ++folders;
      } else {
        ++files;
        // A file of unknown size is counted but adds nothing to the size total.
        if (!f->HasUnknownSize()) size += f->m_size;
      }
    }
    return Format(Str(111).c_str(), FormatNumber(folders).c_str(), FormatSize(size).c_str(),
                  FormatNumber(files).c_str());
  }
  int row = listRow;
  // With no explicit row, a single selected row is described. With nothing selected the text is
  // empty.
  if (row < 0 && selected.size() == 1) row = selected.front();
  if (row < 0) return {};
  if (const CVolumeRecord* v = m_model->VolumeAt(row)) return v->m_name;
  // A category row that refers to a volume shows that volume's name.
  if (const CategoryRow* c = m_model->CategoryAt(row); c && c->Reference() &&
                                                       c->Reference()->IsVolume())
    return c->Reference()->m_volumeName;
  const CFileItem* f = m_model->EntryAt(row);
  return f ? DescribeEntry(*f, Settings().show) : std::string();
}

void CQuorvaneView::ShowRowInBars(int listRow, const std::string& prefix) {
  const int row = listRow >= 0 ? listRow : FocusedIndex();
  // The prefix, for example an availability line, comes before the row's comment. With no row the
  // comment window is emptied.
  m_frame->CommentBar()->SetText(row >= 0 ? FromAnsi(prefix + m_model->Comment(row)) : QString());
  const CFileItem* f = m_model->EntryAt(row);
  m_frame->PreviewBar()->SetBitmap(f ? m_model->PreviewImage(*f) : QImage());
}

void CQuorvaneView::MarkByMask(bool mark) {
  CSelectFilter dlg(this);
  // A cancelled dialog leaves the selection unchanged.
  if (!dlg.Run()) return;
  ApplyMask(mark, dlg.Mask(), dlg.Kind());
}

namespace {
MarkRows RowsOf(const CFileListModel* model) {
  MarkRows rows;
  rows.count = model->rowCount();
  rows.name = [model](int i) { return model->StoredName(i); };
  // Parent rows, whether a file-list parent row or a category parent row, are never marked or
  // unmarked.
  rows.excluded = [model](int i) {
    const CFileItem* f = model->FileAt(i);
    const CategoryRow* c = model->CategoryAt(i);
    return (f && IsParentRow(*f)) || (c && c->kind == CategoryRow::kParent);
  };
  return rows;
}
}  // namespace

void CQuorvaneView::ApplyMask(bool mark, const std::string& mask, int kind) {
  // Reporting stays off while the flags are replaced, then one notice with row -1 follows.
  m_reporting = false;
  std::vector<bool> flags = SelectionFlags();
  if (mark)
    qv::MarkByMask(RowsOf(m_model), mask, kind, &flags);
  else
    qv::UnmarkByMask(RowsOf(m_model), mask, kind, &flags);
  SetSelectionFlags(flags);
  m_reporting = true;
  emit SelectionChangedByUser(-1);
}

void CQuorvaneView::InvertMarks() {
  // The same muting as ApplyMask: one notice after all the flags have changed.
  m_reporting = false;
  std::vector<bool> flags = SelectionFlags();
  qv::InvertMarks(RowsOf(m_model), &flags);
  SetSelectionFlags(flags);
  m_reporting = true;
  emit SelectionChangedByUser(-1);
}

void CQuorvaneView::MarkAll() {
  // The same muting as ApplyMask: one notice after all the flags have changed.
  m_reporting = false;
  std::vector<bool> flags = SelectionFlags();
  qv::MarkOrUnmarkAll(RowsOf(m_model), &flags);
  SetSelectionFlags(flags);
  m_reporting = true;
  emit SelectionChangedByUser(-1);
}

void CQuorvaneView::TypeAhead(const QString& text) {
  const int rows = m_model->rowCount();
  if (text.isEmpty()) {  // the view's own reset
    m_typed.clear();
    return;
  }
  // Typed text is kept only while keys come within the keyboard input interval; a longer pause
  // starts a new search.
  if (!m_typedTimer.isValid() || m_typedTimer.elapsed() > QApplication::keyboardInputInterval())
    m_typed.clear();
  m_typedTimer.start();
  m_typed += text;
  if (rows == 0) return;
  // One character repeated ("kk") looks for the next name that starts with it.
  const bool repeated = m_typed.count(m_typed.front()) == m_typed.size();
  const QString wanted = repeated ? QString(m_typed.front()) : m_typed;
  const std::string typed = FoldCodePageString(ToAnsi(wanted));
  const int current = m_selection->currentIndex().row();
  // A new search or a repeated character starts after the focused row, a longer text at it.
  const int start = current < 0 ? 0 : repeated ? (current + 1) % rows : current;
  for (int k = 0; k < rows; ++k) {
    // The search wraps past the last row back to the first, and compares case-folded stored names
    // by prefix.
    const int r = (start + k) % rows;
    if (FoldCodePageString(m_model->StoredName(r)).rfind(typed, 0) == 0) {
      SelectOnly(r);
      return;
    }
  }
}

int CQuorvaneView::ContextMenuId(ListMode mode) {
  switch (mode) {
    case ListMode::Folder:
      return 141;
    case ListMode::Category:
      return 211;
    case ListMode::Volumes:
      return 142;
    default:
      // Modes without a menu get 0, and OnContextMenu then opens nothing.
      return 0;
  }
}

void CQuorvaneView::OnContextMenu(QAbstractItemView* view, const QPoint& pos, bool keyboard,
                                  bool ctrl) {
  const ListMode mode = m_model->Mode();
  // A keyboard request has no hit row, so the Ctrl branch below can only follow a mouse click.
  const QModelIndex hit = keyboard ? QModelIndex() : view->indexAt(pos);
  // Ctrl + right click on a row of folder contents: that row alone, and the desktop's
  // own menu of the file at its source location.
  if (ctrl && !keyboard && mode == ListMode::Folder && hit.isValid()) {
    SelectOnly(hit.row());
    emit CommandRequested(cmd::kShellMenu);
    return;
  }
  const int id = ContextMenuId(mode);
  if (id == 0) return;
  QPoint at = pos;
  if (keyboard) {
    // From the keyboard the menu opens below the focused row, or at the top-left.
    const int focused = FocusedIndex();
    const QRect rect = focused >= 0 ? view->visualRect(m_model->index(focused, 0)) : QRect();
    at = rect.isValid() && view->viewport()->rect().intersects(rect) ? rect.bottomLeft()
                                                                     : QPoint(0, 0);
  }
  // The position is in viewport coordinates and is mapped to screen coordinates for the receiver.
  emit ContextMenuRequested(id, view->viewport()->mapToGlobal(at));
}

bool CQuorvaneView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    QAbstractItemView* view = nullptr;
    if (watched == m_icons || watched == m_icons->viewport()) view = m_icons;
    if (watched == m_details || watched == m_details->viewport()) view = m_details;
    if (view) {
      auto* e = static_cast<QContextMenuEvent*>(event);
      const bool keyboard = e->reason() == QContextMenuEvent::Keyboard;
      // An event sent to the view itself is moved into viewport coordinates so both sources give
      // OnContextMenu the same frame.
      const QPoint pos = watched == view ? view->viewport()->mapFrom(view, e->pos()) : e->pos();
      OnContextMenu(view, pos, keyboard, e->modifiers() & Qt::ControlModifier);
      return true;
    }
  }
  if (event->type() == QEvent::FocusIn && (watched == m_icons || watched == m_details))
    emit GotFocus();
  if (event->type() == QEvent::KeyPress && (watched == m_icons || watched == m_details)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier) {
      // Enter is always consumed. It activates the focused row only when at most one row is
      // selected.
      if (SelectedRows().size() <= 1 && FocusedIndex() >= 0) emit Activated(FocusedIndex());
      return true;
    }
    if (key->key() == Qt::Key_Period && m_model->Mode() == ListMode::Category) {
      ShowMessageText(kMsgCategoriesReadOnly, Str(kMsgCategoriesReadOnly));  // no removing here
      return true;
    }
    if (key->key() == Qt::Key_Backspace && m_model->Mode() == ListMode::Folder &&
        m_model->rowCount() > 0) {
      // Backspace in folder mode selects the first row and activates it.
      SelectOnly(0);
      emit Activated(0);
      return true;
    }
  }
  // Other events go on to the base handling.
  return QWidget::eventFilter(watched, event);
}

}  // namespace qv

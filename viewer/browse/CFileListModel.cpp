/*
 * Presents one of three row sets as a Qt table: a folder's entries, the volume list or a
 * category's contents. The current ListMode picks the column set and the one row accessor that
 * answers. Each Set*Rows call resets the model, takes the new rows, empties the other arrays and
 * bumps a generation counter so thumbnail slots cached in entries by an earlier fill are not
 * reused. Cell text, icons, tooltips and thumbnails are computed when data() asks; catalogue reads
 * go through Locked(), and the first unreadable one in a fill is reported once through NoteDamage.
 * Sort permutes the row pointers and remaps persistent indexes so the selection follows its rows.
 */
#include "viewer/browse/CFileListModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "catalogue/Contents.h"
#include "catalogue/Description.h"
#include "platform/StringTable.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/CSortHeader.h"
#include "viewer/browse/DibImage.h"
#include "viewer/browse/IconLists.h"
#include "catalogue/ListSort.h"
#include "viewer/browse/TypeIcons.h"
#include "search/MatchRecord.h"

namespace qv {
namespace {

// Column titles and right alignment per mode.
struct ColumnDef {
  // String table id of the column title, shown through QStr and Str.
  uint32_t title;
  // True for right-aligned columns; the header and the cells use the same flag.
  bool right;
};
// Volume-list columns, indexed by view column.
const ColumnDef kVolumeCols[] = {{134, false}, {139, true},  {1400, true},
                                 {135, true},  {137, false}, {303, false}};
const ColumnDef kFileCols[] = {{134, false}, {387, false}, {135, true}, {136, false},
                               {137, false}, {138, false}, {303, false}};
const ColumnDef kCategoryCols[] = {{134, false}, {387, false}, {135, true},  {137, false},
                                   {168, false}, {242, false}, {303, false}};

// Mode None and Closing fall through to the file table; the column is not range-checked here, and
// headerData checks it against columnCount before calling.
const ColumnDef& Column(ListMode mode, int column) {
  return mode == ListMode::Volumes    ? kVolumeCols[column]
         : mode == ListMode::Category ? kCategoryCols[column]
                                      : kFileCols[column];
}

// A reference that is neither a volume nor a file is read as a folder entry.
EntryKind KindOf(const CCategoryItem& ref) {
  return ref.IsVolume() ? EntryKind::kVolume : ref.IsFile() ? EntryKind::kFile : EntryKind::kFolder;
}

}  // namespace

// Reserves room for 2000 row pointers; Clear and SetFolderRows keep at least this reserve.
CFileListModel::CFileListModel(QObject* parent) : QAbstractTableModel(parent) {
  m_files.reserve(2000);
}

CFileListModel::~CFileListModel() = default;

// Only the mode changes, so the rows stay as they are and rowCount then answers from the array
// that matches the new mode.
void CFileListModel::SetMode(ListMode mode) {
  if (mode == m_mode) return;
  beginResetModel();
  m_mode = mode;
  endResetModel();
}

// Drops every row and per-fill cache but keeps the mode, the catalogue file, the volume and the
// generation.
void CFileListModel::Clear() {
  beginResetModel();
  m_damageNoted = false;
  m_files.clear();
  m_volumes.clear();
  m_fileStore.clear();
  m_volumeStore.clear();
  m_categoryRows.clear();
  m_categoryVolumes.clear();
  m_categoryThumbs.clear();
  m_thumbs.clear();
  m_files.reserve(2000);
  endResetModel();
}

// m_fileStore owns the rows and m_files holds their pointers in display order, which Sort
// permutes. Emptying m_thumbCell turns thumbnails off until MeasureThumbnails finds a size.
void CFileListModel::SetFolderRows(FileRows rows, CCatalogueFile* file,
                                   const CVolumeRecord* volume) {
  beginResetModel();
  m_mode = ListMode::Folder;
  m_volumes.clear();
  m_volumeStore.clear();
  m_categoryRows.clear();
  m_fileStore = std::move(rows);
  m_files.clear();
  m_files.reserve(std::max<size_t>(m_fileStore.size(), 2000));
  for (auto& r : m_fileStore) m_files.push_back(r.get());
  m_file = file;
  m_volume = volume;
  m_damageNoted = false;
  ++m_generation;
  m_thumbs.clear();
  m_thumbCell = {};
  endResetModel();
}

void CFileListModel::SetVolumeRows(VolumeRows rows, CCatalogueFile* file) {
  beginResetModel();
  m_mode = ListMode::Volumes;
  m_files.clear();
  m_fileStore.clear();
  m_categoryRows.clear();
  m_volumeStore = std::move(rows);
  m_volumes.clear();
  for (auto& r : m_volumeStore) m_volumes.push_back(r.get());
  m_file = file;
  m_volume = nullptr;
  m_damageNoted = false;
  ++m_generation;
  m_thumbs.clear();
  endResetModel();
}

// The rows are kept by value; the volume-record and thumbnail caches belong to one fill and are
// emptied here.
void CFileListModel::SetCategoryRows(CategoryRows rows, CCatalogueFile* file) {
  beginResetModel();
  m_mode = ListMode::Category;
  m_files.clear();
  m_fileStore.clear();
  m_volumes.clear();
  m_volumeStore.clear();
  m_categoryRows = std::move(rows);
  m_categoryVolumes.clear();
  m_categoryThumbs.clear();
  m_file = file;
  m_volume = nullptr;
  m_damageNoted = false;
  ++m_generation;
  m_thumbs.clear();
  m_thumbCell = {};
  endResetModel();
}

// The table is flat, so any valid parent has no rows; None and Closing show nothing.
int CFileListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  switch (m_mode) {
    case ListMode::Volumes: return int(m_volumes.size());
    case ListMode::Folder: return int(m_files.size());
    case ListMode::Category: return int(m_categoryRows.size());
    default: return 0;
  }
}

int CFileListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  switch (m_mode) {
    case ListMode::Volumes: return kVolColumns;
    case ListMode::Folder: return kFileColumns;
    case ListMode::Category: return kCategoryColumns;
    default: return 0;
  }
}

// Like FileAt and VolumeAt, this answers only in its own mode and range, which lets callers probe
// all three accessors in turn.
const CategoryRow* CFileListModel::CategoryAt(int row) const {
  return m_mode == ListMode::Category && row >= 0 && size_t(row) < m_categoryRows.size()
             ? &m_categoryRows[size_t(row)]
             : nullptr;
}

// The ".." row of a folder list, volume references, subcategories and ".." category rows all give
// nullptr.
const CFileItem* CFileListModel::EntryAt(int row) const {
  if (const CFileItem* f = FileAt(row)) return IsParentRow(*f) ? nullptr : f;
  const CategoryRow* c = CategoryAt(row);
  return c && c->Reference() && !c->Reference()->IsVolume() ? &c->Reference()->m_item : nullptr;
}

CFileItem* CFileListModel::FileAt(int row) const {
  return m_mode == ListMode::Folder && row >= 0 && size_t(row) < m_files.size()
             ? m_files[size_t(row)]
             : nullptr;
}

CVolumeRecord* CFileListModel::VolumeAt(int row) const {
  return m_mode == ListMode::Volumes && row >= 0 && size_t(row) < m_volumes.size()
             ? m_volumes[size_t(row)]
             : nullptr;
}

std::string CFileListModel::StoredName(int row) const {
  if (CFileItem* f = FileAt(row)) return f->m_name;
  if (CVolumeRecord* v = VolumeAt(row)) return v->m_name;
  if (const CategoryRow* c = CategoryAt(row)) return c->Name();
  return {};
}

std::string CFileListModel::Comment(int row) const {
  if (CFileItem* f = FileAt(row)) return FileText(*f);
  if (CVolumeRecord* v = VolumeAt(row)) return VolumeText(*v);
  if (const CategoryRow* c = CategoryAt(row)) return CategoryText(*c);
  return {};
}

// Without a document the lock is an empty unique_lock, so the guards in callers lock nothing.
std::unique_lock<CFairLock> CFileListModel::Locked() const {
  return m_doc ? std::unique_lock<CFairLock>(m_doc->Lock()) : std::unique_lock<CFairLock>();
}

// The parent row has no comment; a read that returns no value counts as damage and the cell gets
// an empty string.
std::string CFileListModel::FileText(const CFileItem& item) const {
  if (!m_file || IsParentRow(item)) return {};
  const auto guard = Locked();
  std::optional<std::string> text = ReadEntryText(
      *m_file, m_volume, item, item.IsFolderRow() ? EntryKind::kFolder : EntryKind::kFile);
  if (!text) NoteDamage();
  return text.value_or(std::string());
}

// Only comment slot 0 is read; any result other than kDamaged returns whatever text was filled in.
std::string CFileListModel::VolumeText(const CVolumeRecord& volume) const {
  if (!m_file || !volume.HasComments()) return {};
  const auto guard = Locked();
  std::string text;
  if (ReadCommentSlotText(*m_file, volume, 0, &text) == CommentRead::kDamaged) NoteDamage();
  return text;
}

// Failed reads are stored as nullptr, so each slot is read at most once per fill. The returned
// pointer stays valid while the map entry lives, because rehashing moves the unique_ptr and not
// the record.
const CVolumeRecord* CFileListModel::CategoryVolume(uint32_t slot) const {
  if (auto it = m_categoryVolumes.find(slot); it != m_categoryVolumes.end()) return it->second.get();
  auto record = std::make_unique<CVolumeRecord>();
  // Caller holds the lock. A record that cannot be read is remembered as missing.
  if (!m_doc || !m_doc->ReadVolume(slot, *record)) record.reset();
  return (m_categoryVolumes[slot] = std::move(record)).get();
}

// The volume record handed on may be nullptr when its slot could not be read.
std::string CFileListModel::CategoryText(const CategoryRow& row) const {
  const CCategoryItem* ref = row.Reference();
  if (!m_file || !ref) return {};
  const auto guard = Locked();
  std::optional<std::string> text =
      ReadEntryText(*m_file, CategoryVolume(ref->m_slot), ref->m_item, KindOf(*ref));
  if (!text) NoteDamage();
  return text.value_or(std::string());
}

// The flag is reset by every Set*Rows and by Clear, so the handler runs at most once per fill. The
// queued call runs it after the current data() or paint returns.
void CFileListModel::NoteDamage() const {
  if (m_damageNoted) return;
  m_damageNoted = true;
  if (m_onDamage)
    QMetaObject::invokeMethod(const_cast<CFileListModel*>(this), m_onDamage, Qt::QueuedConnection);
}

// Empty when system icons are off. Archive folder rows are looked up as non-folders, so they get
// the type that belongs to their name.
std::string CFileListModel::TypeName(const CFileItem& item) const {
  if (!m_settings.text.showSystemIcons) return {};
  if (item.IsFolderRow() && item.m_folder->IsArchive())
    return SystemTypeInfo(item.m_name, false).name;
  return SystemTypeInfo(item.m_name, IsFolderLike(item)).name;
}

// Order matters: parent and archive icons win, then non-folders get no icon while files are
// hidden, then generic icons when system icons are off.
QIcon CFileListModel::RowIcon(const CFileItem& item) const {
  if (IsParentRow(item)) return ListIcon(kIconParent);
  if (item.IsFolderRow() && item.m_folder->IsArchive()) return ListIcon(kIconArchive);
  const bool folder = IsFolderLike(item);
  if (!m_settings.text.showFiles && !folder) return {};
  if (!m_settings.text.showSystemIcons) return ListIcon(folder ? kIconFolder : kIconFile);
  return SystemTypeInfo(item.m_name, folder).icon;
}

// Alignment is answered before any row lookup, so it applies in every mode. In the large-icon
// style column 0 is centred and top-aligned under the picture.
QVariant CFileListModel::data(const QModelIndex& index, int role) const {
  const int row = index.row(), col = index.column();
  // Rows past the current mode's array are ignored.
  if (!index.isValid() || row >= rowCount()) return {};  // outside the array: ignored
  if (role == Qt::TextAlignmentRole) {
    if (col == 0 && m_settings.centredNames)
      return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop));
    const bool right = Column(m_mode, col).right;
    return QVariant::fromValue(Qt::Alignment(right ? Qt::AlignRight : Qt::AlignLeft) |
                               Qt::AlignVCenter);
  }
  if (role == Qt::ToolTipRole && !m_settings.showTooltips) return {};
  // Only one of the three accessors can answer, because each checks the mode; the text lambdas let
  // the row formatter read a comment only for a column that shows it.
  if (const CategoryRow* c = CategoryAt(row)) return CategoryData(*c, col, role);
  if (CVolumeRecord* v = VolumeAt(row)) {
    if (role == Qt::DisplayRole) {
      return FromAnsi(
          VolumeRowText(*v, col, [this](const CVolumeRecord& r) { return VolumeText(r); }));
    }
    if (role == Qt::DecorationRole && col == 0) return ListIcon(VolumeTypeIcon(v->m_type));
    if (role == Qt::ToolTipRole) return FromAnsi(Tooltip(row));
    return {};
  }
  CFileItem* f = FileAt(row);
  if (!f) return {};
  switch (role) {
    case Qt::DisplayRole:
      return FromAnsi(FileRowText(
          *f, col, m_settings.text, [this](const CFileItem& i) { return TypeName(i); },
          [this](const CFileItem& i) { return FileText(i); }));
    case Qt::DecorationRole:
      if (col != 0) return {};
      // Thumbnails show only in the thumbnail style and once MeasureThumbnails has found a nonzero
      // size.
      if (m_settings.thumbnailStyle && m_thumbCell.isValid()) return Thumbnail(*f);
      return RowIcon(*f);
    case Qt::ToolTipRole:
      return FromAnsi(Tooltip(row));
    default:
      return {};
  }
}

// Rows without a reference are ".." or subcategories and get only a name and an icon.
QVariant CFileListModel::CategoryData(const CategoryRow& c, int col, int role) const {
  const CCategoryItem* ref = c.Reference();
  switch (role) {
    case Qt::DisplayRole:
      return FromAnsi(CategoryRowText(c, col, m_settings.text,
                                      [this](const CategoryRow& r) { return CategoryText(r); }));
    case Qt::DecorationRole:
      if (col != 0) return {};
      if (!ref) return ListIcon(c.kind == CategoryRow::kParent ? kIconParent : kIconCategory);
      // For a volume reference the type icon comes from the embedded item's m_rating field.
      if (ref->IsVolume()) return ListIcon(VolumeTypeIcon(ref->m_item.m_rating));
      if (m_settings.thumbnailStyle && m_thumbCell.isValid()) return CategoryThumbnail(ref->m_item);
      return RowIcon(ref->m_item);
    case Qt::ToolTipRole:
      // The row number is recovered from the element's offset in m_categoryRows, which holds
      // because CategoryData is only called with elements of that vector.
      return ref ? FromAnsi(Tooltip(int(&c - m_categoryRows.data()))) : QVariant();
    default:
      return {};
  }
}

// Vertical headers and sections outside the current mode's columns are empty; the sort arrow is
// shown only on m_sortColumn.
QVariant CFileListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const ColumnDef& def = Column(m_mode, section);
  if (role == Qt::DisplayRole) return QStr(def.title);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(def.right ? Qt::AlignRight : Qt::AlignLeft) |
                               Qt::AlignVCenter);
  if (role == kSortArrowRole && section == m_sortColumn) return SortArrow(m_ascending);
  return {};
}

// Only the header arrow changes; the rows are not reordered.
void CFileListModel::SetSortIndicator(int column, bool ascending) {
  m_sortColumn = column;
  m_ascending = ascending;
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

// Each persistent index (the selection) is first tied to its row's identity: the volume record,
// the file entry or the category node. Comment sort keys use one line of at most 256 characters
// (volume comments have their lines joined). Example: a selected entry at row 3 that sorts to row
// 0 moves to index(0, column). An identity not found afterwards becomes an invalid index.
void CFileListModel::Sort(int key, bool ascending) {
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<const void*> rowsBefore;
  for (const QModelIndex& i : before) {
    const CategoryRow* c = CategoryAt(i.row());
    rowsBefore.push_back(m_mode == ListMode::Volumes    ? static_cast<const void*>(VolumeAt(i.row()))
                         : m_mode == ListMode::Category ? static_cast<const void*>(c ? c->node : nullptr)
                                                        : static_cast<const void*>(FileAt(i.row())));
  }
  if (m_mode == ListMode::Category) {
    SortCategoryRows(m_categoryRows, key, ascending,
                     [this](const CategoryRow& r) { return OneLineText(CategoryText(r), 256); });
  } else if (m_mode == ListMode::Folder) {
    SortFileRows(m_files, key, ascending,
                 [this](const CFileItem& i) { return OneLineText(FileText(i), 256); });
  } else if (m_mode == ListMode::Volumes) {
    SortVolumeRows(m_volumes, key, ascending,
                   [this](const CVolumeRecord& v) { return JoinLines(VolumeText(v)); });
  }
  // Persistent indexes (the selection) follow their rows.
  std::unordered_map<const void*, int> where;
  // Each Set*Rows leaves only its own array filled, so this lookup holds the current mode's rows.
  for (size_t r = 0; r < m_files.size(); ++r) where[m_files[r]] = int(r);
  for (size_t r = 0; r < m_volumes.size(); ++r) where[m_volumes[r]] = int(r);
  for (size_t r = 0; r < m_categoryRows.size(); ++r) where[m_categoryRows[r].node] = int(r);
  QModelIndexList after;
  for (size_t k = 0; k < size_t(before.size()); ++k) {
    auto it = where.find(rowsBefore[k]);
    after << (it == where.end() ? QModelIndex() : index(it->second, before[int(k)].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
  // The sort state is stored only after the layout change has been signalled, then the header is
  // repainted to move the arrow.
  m_sortColumn = key;
  m_ascending = ascending;
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

// Row and column counts stay the same; every cell is re-queried with the new settings.
void CFileListModel::SettingsChanged() {
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The same w and h go to every read, so after the loops they hold the size over all rows with a
// description. Without any, the cell stays empty and data() shows plain icons. Example: 96 x 64
// pictures with a 32-pixel large icon give a 100 x 68 cell.
void CFileListModel::MeasureThumbnails() {
  m_thumbCell = {};
  if (!m_file || (m_mode != ListMode::Folder && m_mode != ListMode::Category)) return;
  uint32_t w = 0, h = 0;
  const auto guard = Locked();
  for (CFileItem* f : m_files)
    if (f->HasDescription() && !f->IsFolderRow()) ReadThumbnailSize(*m_file, *f, &w, &h);
  for (const CategoryRow& c : m_categoryRows)
    if (const CCategoryItem* ref = c.Reference(); ref && ref->IsFile() && ref->m_item.HasDescription())
      ReadThumbnailSize(*m_file, ref->m_item, &w, &h);
  if (w == 0 || h == 0) return;
  const int icon = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
  m_thumbCell = QSize(std::max<int>(int(w) + 4, icon + 4), std::max<int>(int(h) + 4, icon + 4));
}

// Parent rows, folders, archives, entries without a description and failed reads give a null
// image.
QImage CFileListModel::PreviewImage(const CFileItem& item) const {
  if (!m_file || IsParentRow(item) || IsFolderLike(item) || !item.HasDescription()) return {};
  CDib dib;
  const auto guard = Locked();
  if (!ReadThumbnail(*m_file, item, &dib)) return {};
  return DibToImage(dib);
}

// The cache slot is stored in the entry together with the generation it was made in. After a new
// fill the generation differs and m_thumbs starts empty, so the entry gets a new slot at the end.
QPixmap CFileListModel::Thumbnail(CFileItem& item) const {
  if (item.m_imageGeneration == m_generation && item.m_imageIndex >= 0 &&
      size_t(item.m_imageIndex) < m_thumbs.size())
    return m_thumbs[size_t(item.m_imageIndex)];
  item.m_imageIndex = int(m_thumbs.size());
  item.m_imageGeneration = m_generation;
  m_thumbs.push_back(DrawThumbnail(item));
  return m_thumbs.back();
}

// Category rows belong to the document and are never written, so the cache is keyed by the entry's
// address instead of a slot stored in the entry.
QPixmap CFileListModel::CategoryThumbnail(const CFileItem& item) const {
  auto it = m_categoryThumbs.find(&item);
  if (it == m_categoryThumbs.end()) it = m_categoryThumbs.emplace(&item, DrawThumbnail(item)).first;
  return it->second;
}

// The picture is centred in the cell with a black frame two pixels outside it and a
// button-coloured frame one pixel outside it. Example: a 96 x 64 picture in a 100 x 68 cell is
// drawn at (2, 2), so the outer frame lies on the cell's border. Without a picture, the row's
// large icon is centred instead.
QPixmap CFileListModel::DrawThumbnail(const CFileItem& item) const {
  QPixmap cell(m_thumbCell);
  cell.fill(Qt::transparent);
  QPainter p(&cell);
  const QImage image = PreviewImage(item);
  if (!image.isNull()) {
    const QPoint at((cell.width() - image.width()) / 2, (cell.height() - image.height()) / 2);
    p.setPen(Qt::black);
    p.drawRect(at.x() - 2, at.y() - 2, image.width() + 3, image.height() + 3);
    p.setPen(QApplication::palette().color(QPalette::Button));
    p.drawRect(at.x() - 1, at.y() - 1, image.width() + 1, image.height() + 1);
    p.drawImage(at, image);
  } else {
    const int icon = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    RowIcon(item).paint(&p,
                        QRect((cell.width() - icon) / 2, (cell.height() - icon) / 2, icon, icon));
  }
  p.end();
  return cell;
}

}  // namespace qv

namespace qv {

// The tooltip: the row's columns with their titles, then its comment in full.
std::string CFileListModel::Tooltip(int row) const {
  // Volume rows list the files, folders, size and time columns under their titles; file rows list
  // type, size, time, attributes and rating.
  std::string tip;
  if (CVolumeRecord* v = VolumeAt(row)) {
    tip = Format("%s\n\n%s: %s\n%s: %s\n%s: %s\n%s: %s", v->m_name.c_str(), Str(139).c_str(),
                 VolumeRowText(*v, kVolFiles, {}).c_str(), Str(1400).c_str(),
                 VolumeRowText(*v, kVolFolders, {}).c_str(), Str(135).c_str(),
                 VolumeRowText(*v, kVolSize, {}).c_str(), Str(137).c_str(),
                 VolumeRowText(*v, kVolTime, {}).c_str());
  } else if (CFileItem* f = FileAt(row)) {
    // The ".." row has no tooltip.
    if (IsParentRow(*f)) return {};
    auto col = [&](int c) {
      return FileRowText(*f, c, m_settings.text, [this](const CFileItem& i) { return TypeName(i); },
                         {});
    };
    tip = Format("%s\n\n%s: %s\n%s: %s\n%s: %s\n%s: %s\n%s: %s", col(kColName).c_str(),
                 Str(136).c_str(), col(kColType).c_str(), Str(135).c_str(), col(kColSize).c_str(),
                 Str(137).c_str(), col(kColTime).c_str(), Str(138).c_str(), col(kColAttr).c_str(),
                 Str(387).c_str(), col(kColRating).c_str());
  } else if (const CategoryRow* c = CategoryAt(row); c && c->Reference()) {
    auto col = [&](int k) { return CategoryRowText(*c, k, m_settings.text, {}); };
    tip = Format("%s\n\n%s: %s\n%s: %s\n%s: %s\n%s: %s\n%s: %s", col(kCatName).c_str(),
                 Str(135).c_str(), col(kCatSize).c_str(), Str(137).c_str(), col(kCatTime).c_str(),
                 Str(168).c_str(), col(kCatVolume).c_str(), Str(242).c_str(),
                 col(kCatPath).c_str(), Str(387).c_str(), col(kCatRating).c_str());
  } else {
    // Category rows without a reference (".." and subcategories) have no tooltip.
    return {};
  }
  // Volume rows and volume references name their categories by slot. Any other entry names them by
  // its key, and a key of 0 gives no category line.
  std::string categories;
  if (m_doc) {
    const CategoryRow* c = CategoryAt(row);
    const CCategoryItem* ref = c ? c->Reference() : nullptr;
    if (CVolumeRecord* v = VolumeAt(row)) categories = m_doc->CategoriesOfVolume(v->m_slot);
    else if (ref && ref->IsVolume()) categories = m_doc->CategoriesOfVolume(ref->m_slot);
    else if (const int64_t key = ref ? ref->Key() : FileAt(row)->m_ratingPos; key != 0)
      categories = m_doc->CategoriesOfEntry(key);  // the entry's key
  }
  if (!categories.empty()) tip += "\n\n" + Str(471) + ":\n" + categories;
  std::string comment = Comment(row);
  if (!comment.empty()) {
    // Comments longer than 506 bytes are cut to 506 and followed by "...". Example: a 600-byte
    // comment shows its first 506 bytes.
    const bool cut = comment.size() > 506;
    if (cut) comment.resize(506);
    tip += "\n\n" + Str(303) + ":\n" + comment + (cut ? "..." : "");
  }
  return tip;
}

}  // namespace qv

// CFileListModel: the file list's rows as a Qt model over the entry array that the
// core fills (ReadFolderToList, ListVolumes). Texts, icons and thumbnails are made
// when the view asks for a cell; nothing is stored per row but the core's entry.
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/CategoryList.h"
#include "catalogue/FolderTree.h"
#include "catalogue/RowText.h"

namespace qv {

enum class ListMode : int { None = -1, Volumes = 0, Folder = 1, Category = 2, Closing = 100 };

struct ListViewSettings {
  RowTextOptions text;
  bool showThumbnails = true;
  bool thumbnailStyle = false;  // large-icon style with thumbnails
  bool centredNames = false;    // large-icon style: names centred under their pictures
  bool showTooltips = true;
};

class CFileListModel : public QAbstractTableModel {
 public:
  explicit CFileListModel(QObject* parent = nullptr);
  ~CFileListModel() override;

  // The document whose lock every catalogue read takes and whose categories the
  // tooltips name (may stay unset: no lock, no categories).
  void SetDocument(CQuorvaneDoc* doc) { m_doc = doc; }
  // Called (queued, never while painting) the first time a fill meets a comment or
  // description that cannot be read; the cell itself stays empty.
  void SetDamageHandler(std::function<void()> handler) { m_onDamage = std::move(handler); }

  // Takes the rows of a fill (the generation counter invalidates cached thumbnails).
  void SetFolderRows(FileRows rows, CCatalogueFile* file, const CVolumeRecord* volume);
  void SetVolumeRows(VolumeRows rows, CCatalogueFile* file);
  // Category contents: the rows point into the document's category tree.
  void SetCategoryRows(CategoryRows rows, CCatalogueFile* file);
  void Clear();
  ListMode Mode() const { return m_mode; }
  void SetMode(ListMode mode);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

  CFileItem* FileAt(int row) const;
  CVolumeRecord* VolumeAt(int row) const;
  const CategoryRow* CategoryAt(int row) const;
  // The catalogue entry a row shows: a folder-contents row, or a category reference's
  // embedded entry (nullptr for volumes, "..", subcategories).
  const CFileItem* EntryAt(int row) const;
  std::string StoredName(int row) const;
  std::string Comment(int row) const;
  std::string Tooltip(int row) const;
  int size() const { return rowCount(); }

  // Sorts by `key` of the current mode; the selection follows its rows.
  void Sort(int key, bool ascending);
  int SortColumn() const { return m_sortColumn; }
  bool Ascending() const { return m_ascending; }
  void SetSortIndicator(int column, bool ascending);

  ListViewSettings& Settings() { return m_settings; }
  void SettingsChanged();
  // Thumbnails: the largest size among the rows (0 x 0 without any).
  QSize ThumbnailCell() const { return m_thumbCell; }
  void MeasureThumbnails();
  QPixmap Thumbnail(CFileItem& item) const;
  QPixmap CategoryThumbnail(const CFileItem& item) const;
  QImage PreviewImage(const CFileItem& item) const;
  CCatalogueFile* File() const { return m_file; }
  const CVolumeRecord* Volume() const { return m_volume; }

 private:
  QIcon RowIcon(const CFileItem& item) const;
  std::string TypeName(const CFileItem& item) const;
  // The reads of a cell: quiet (damage is noted, not shown) and under the document's lock.
  std::unique_lock<qv::CFairLock> Locked() const;
  std::string FileText(const CFileItem& item) const;
  std::string VolumeText(const CVolumeRecord& volume) const;
  std::string CategoryText(const CategoryRow& row) const;
  const CVolumeRecord* CategoryVolume(uint32_t slot) const;
  QVariant CategoryData(const CategoryRow& row, int column, int role) const;
  QPixmap DrawThumbnail(const CFileItem& item) const;
  void NoteDamage() const;

  ListMode m_mode = ListMode::None;
  FileRows m_fileStore;
  VolumeRows m_volumeStore;
  std::vector<CFileItem*> m_files;
  std::vector<CVolumeRecord*> m_volumes;
  CategoryRows m_categoryRows;
  // Category contents: the volume records their comments are read with, by slot, and
  // the thumbnails made in this fill (the rows are the document's, never written).
  mutable std::unordered_map<uint32_t, std::unique_ptr<CVolumeRecord>> m_categoryVolumes;
  mutable std::unordered_map<const CFileItem*, QPixmap> m_categoryThumbs;
  CCatalogueFile* m_file = nullptr;
  const CVolumeRecord* m_volume = nullptr;
  CQuorvaneDoc* m_doc = nullptr;
  std::function<void()> m_onDamage;
  mutable bool m_damageNoted = false;
  ListViewSettings m_settings;
  int m_sortColumn = 0;
  bool m_ascending = true;
  uint32_t m_generation = 10;
  QSize m_thumbCell;
  mutable std::vector<QPixmap> m_thumbs;
};

}  // namespace qv

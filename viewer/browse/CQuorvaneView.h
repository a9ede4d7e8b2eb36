// CQuorvaneView: the file list of a database window. One model (CFileListModel) is
// shown in one of four styles: large icons, small icons, list (a QListView) or
// details (a QTreeView with the columns); both views share one selection.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <utility>
#include <vector>

#include "viewer/browse/CFileListModel.h"

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedWidget;
class QTreeView;

namespace qv {

class CChildFrame;
struct ViewerSettings;

enum ViewStyle : int { kStyleLargeIcons = 0, kStyleSmallIcons = 1, kStyleList = 2, kStyleDetails = 3 };

class CQuorvaneView : public QWidget {
  Q_OBJECT
 public:
  explicit CQuorvaneView(CChildFrame* frame);
  ~CQuorvaneView() override;

  CFileListModel* Model() const { return m_model; }
  QAbstractItemView* CurrentView() const;
  QTreeView* DetailsView() const { return m_details; }
  QListView* IconView() const { return m_icons; }
  QItemSelectionModel* Selection() const { return m_selection; }

  // Column widths of the old mode are kept ("View": "hv", "hf", "hc"); mode 100
  // only saves them.
  void SetMode(ListMode mode);
  void SetFolderRows(FileRows rows, CCatalogueFile* file, const CVolumeRecord* volume);
  void SetVolumeRows(VolumeRows rows, CCatalogueFile* file);
  void SetCategoryRows(CategoryRows rows, CCatalogueFile* file);
  void Clear();

  int Style() const { return m_style; }
  void SetStyle(int style);
  // The sort key of the current mode and the shared direction.
  int SortKey() const;
  bool Ascending() const { return m_ascending; }
  void SortBy(int key);                 // a sort command of folder contents
  void SetAscending(bool ascending);    // 32869 / 32868
  void Resort();
  void OnHeaderClicked(int column);

  int FocusedIndex() const;
  std::vector<int> SelectedRows() const;
  void SelectRows(const std::vector<int>& rows, int focus);
  void SelectOnly(int row);
  // A row's identity across refills: its entry's catalogue position (a volume's file
  // area, a folder's entry, a file's entry); ".." and empty rows have kind 0.
  using EntryKey = std::pair<int, int64_t>;
  EntryKey KeyOfRow(int row) const;
  std::vector<EntryKey> SelectedKeys() const;
  // Selects the rows of `keys` (those still listed) and focuses the row of `focus`.
  void SelectKeys(const std::vector<EntryKey>& keys, const EntryKey& focus);
  void AdjustNameColumn();

  // Status pane 0 for a row (or the selection when `listRow` is -1): one entry
  // described, or the totals of several selected rows.
  std::string StatusText(int listRow) const;
  // The comment window and the preview show `listRow` (-1: the focused row).
  // `prefix` (ANSI) goes before the comment (the availability line).
  void ShowRowInBars(int listRow, const std::string& prefix = {});

  // Marking (32826, 32827, 32828, 32829).
  void MarkByMask(bool mark);
  void ApplyMask(bool mark, const std::string& mask, int kind);
  void InvertMarks();
  void MarkAll();
  // Type-ahead: the keys typed within the keyboard-search interval are collected and
  // the first stored name that starts with them is selected, searching from the focused
  // row; a new search, or one character typed again, starts after it (as Qt's views do).
  void TypeAhead(const QString& text);

  ListViewSettings& ViewSettings() { return m_model->Settings(); }
  // Takes the list's values of the settings record: what rows show, sorting.
  void ApplySettings(const ViewerSettings& settings);
  bool ShowFiles() const { return m_model->Settings().text.showFiles; }
  bool m_showFolders = true;
  bool m_showArchives = true;

  void SaveColumnWidthsOfMode();

  // The context menu of a mode: 141 folder contents, 211 category contents, 142 volumes.
  static int ContextMenuId(ListMode mode);
  // A right click (or the context-menu key when `keyboard`) at `pos` in the view's
  // viewport; `ctrl`: Ctrl was held.
  void OnContextMenu(QAbstractItemView* view, const QPoint& pos, bool keyboard, bool ctrl);

 signals:
  void Activated(int row);
  void SelectionChangedByUser(int row);
  void GotFocus();
  // A command that the list asks its frame to run (the shell menu of Ctrl + right click).
  void CommandRequested(int id);
  // The context menu `menuId` is wanted at `globalPos` (global coordinates).
  void ContextMenuRequested(int menuId, const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyColumns();
  void ApplyThumbnailCell();
  std::vector<bool> SelectionFlags() const;
  void SetSelectionFlags(const std::vector<bool>& flags);

  CChildFrame* m_frame;
  CFileListModel* m_model;
  QItemSelectionModel* m_selection;
  QStackedWidget* m_stack;
  QListView* m_icons;
  QTreeView* m_details;
  int m_style = kStyleDetails;
  int m_folderKey = 0, m_volumeKey = 0, m_categoryKey = 0;
  bool m_ascending = true;
  bool m_reporting = true;
  QString m_typed;
  QElapsedTimer m_typedTimer;
  std::array<std::vector<int>, 3> m_widths;
  std::array<bool, 3> m_widthsLoaded{};
  ListMode m_columnsMode = ListMode::None;
};

}  // namespace qv

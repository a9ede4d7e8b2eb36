/*
 * Runs the database window's volume tree and decides what the file list shows. FillTree reads the
 * volume table under the document lock and hands the records to the model. Every change of current
 * item goes through OnSelchanged, which does four things in order: it reads a volume's folders
 * when needed; it refills the list through FillList and re-sorts it; it refreshes the status
 * panes, the title and the comment window through UpdateSelectionInfo; and it drops the folders of
 * volumes that neither hold the selection nor are expanded. m_currentVolume, m_currentPath,
 * m_totalSize and m_fileCount are written during a refill and read afterwards by
 * UpdateSelectionInfo.
 */
#include "viewer/browse/CLeftView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/FolderTree.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "viewer/app/QtText.h"
#include "catalogue/ViewerSettings.h"
#include "viewer/browse/CQuorvaneView.h"
#include "catalogue/Contents.h"
#include "catalogue/EntryComments.h"
#include "catalogue/ListSort.h"
#include "platform/CodePage.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/CPaneSplitterWnd.h"
#include "viewer/frame/ControlBars.h"
#include "viewer/frame/MenuTables.h"
#include "viewer/frame/SourceCommands.h"
#include "search/MatchRecord.h"

namespace qv {

CLeftView::CLeftView(CChildFrame* frame, CQuorvaneDoc* doc) : m_frame(frame), m_doc(doc) {
  setObjectName(QStringLiteral("VolumeTree"));
  m_model = new CFolderTreeModel(this);
  m_model->SetShow(Settings().show);
  setModel(m_model);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setRootIsDecorated(true);
  setExpandsOnDoubleClick(true);
  setEditTriggers(NoEditTriggers);
  if (Settings().oneClickActivate) setMouseTracking(true);
  // m_inSelchange keeps a currentChanged raised while a refill is running from starting a second,
  // nested refill.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!m_inSelchange) OnSelchanged(true);
  });
  // Making an unread volume current sends it through OnSelchanged, which reads its folders so the
  // expanded item gets children.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    TreeItem* item = m_model->Item(index);
    if (item->kind == TreeItem::kVolume && !item->loaded) setCurrentIndex(index);
  });
  // A collapsed volume becomes current, so a selection hidden inside it moves up to the volume and
  // the list shows the volume's root.
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (m_model->Item(index)->kind == TreeItem::kVolume) setCurrentIndex(index);
  });
}

CLeftView::~CLeftView() = default;

VolumeTable CLeftView::Table() const {
  VolumeTable table;
  table.file = m_doc->File();
  table.positions = m_positions;
  // The count is the smaller of the document's volume count and the positions read, so every index
  // below it has a position: 5 volumes but 3 slots gives 3.
  table.count = std::min<uint32_t>(m_doc->VolumeCount(), uint32_t(m_positions.size()));
  return table;
}

void CLeftView::FillTree() {
  std::lock_guard guard(m_doc->Lock());
  // Clearing first drops m_currentVolume, which points into records the model is about to replace.
  ClearTree();
  m_positions.clear();
  for (uint32_t slot = 0; slot < m_doc->VolumeSlots(); ++slot) m_positions.push_back(m_doc->VolumePosition(slot));
  const VolumeTable table = Table();
  std::vector<std::unique_ptr<CVolumeRecord>> volumes;
  for (uint32_t i = 0; i < table.count; ++i) {
    auto record = std::make_unique<CVolumeRecord>();
    // A volume that cannot be read is reported and skipped, so the tree may hold fewer volumes
    // than table.count.
    if (!ReadVolume(table, i, *record)) {
      ShowMessageText(113, Str(113));
      continue;
    }
    // m_slot keeps the table index, not the position in `volumes`, so later reads by slot still
    // find the right volume after a skipped one.
    record->m_slot = i;
    volumes.push_back(std::move(record));
  }
  m_model->Reset(QFile::decodeName(m_doc->PathName().c_str()), std::move(volumes));
  // Opens the database item so its volumes are visible at once.
  expand(m_model->index(0, 0));
}

void CLeftView::ClearTree() {
  m_currentVolume = nullptr;
  m_model->Reset(QString(), {});
}

TreeItem* CLeftView::SelectedItem() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? m_model->Item(i) : nullptr;
}

bool CLeftView::LoadVolumeFolders(TreeItem* volume) {
  if (volume->loaded) return true;
  std::lock_guard guard(m_doc->Lock());
  auto tree = std::make_unique<CNodeTree>();
  // Folders are read with the current hide-trash setting. On failure nothing is attached and the
  // volume stays unloaded.
  CFolderNode* root = ReadVolumeFolders(Table(), volume->volume->m_slot, *tree, TreeVariant::View,
                                        Settings().hideTrash != 0, nullptr);
  if (!root) return false;  // the reader has shown message 113 or 116
  m_model->AttachFolders(volume, std::move(tree), root);
  return true;
}

void CLeftView::UnloadOthers(TreeItem* keep) {
  // The database item is the root's only child shown; its children are the volumes.
  TreeItem* database = m_model->Root()->children.empty() ? nullptr : m_model->Root()->children.front().get();
  if (!database) return;
  for (auto& v : database->children) {
    // A volume is kept if it holds the selection, has nothing loaded, or is expanded, because an
    // expanded volume must keep its visible children.
    if (v.get() == keep || !v->loaded || isExpanded(m_model->IndexOf(v.get()))) continue;
    m_model->DetachFolders(v.get());
  }
}

std::string CLeftView::BuildPath(const TreeItem* item) const {
  std::string path;
  // Walks up through folder items only, prepending each name: folders A then B give "A\B".
  for (const TreeItem* p = item; p && p->kind == TreeItem::kFolder; p = p->parent)
    path = p->folder->m_name + (path.empty() ? "" : "\\" + path);
  const CVolumeRecord* v = item->volume;
  // The volume name and its separator come first. For FTP volumes every backslash, including any
  // in the volume name, becomes a slash.
  path = v->m_name + v->Separator() + path;
  if (v->IsFtp()) std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void CLeftView::FillList(TreeItem* item) {
  CQuorvaneView* list = m_frame->GetListView();
  CCatalogueFile* file = m_doc->File();
  std::lock_guard guard(m_doc->Lock());
  // Zeroed first so that every early return below leaves zero totals.
  m_totalSize = 0;
  m_fileCount = 0;
  if (item->kind == TreeItem::kRoot) {
    VolumeRows rows;
    // For the database item, ListVolumes returns the summed size and the file count is the number
    // of volume rows.
    m_totalSize = ListVolumes(Table(), rows);
    m_fileCount = uint32_t(rows.size());
    list->SetVolumeRows(std::move(rows), file);
    return;
  }
  if (!item->folder) {  // a volume whose folders could not be read
    list->SetFolderRows({}, file, item->volume);
    return;
  }
  // The list's own folder and archive toggles decide which entries are listed.
  ListOptions options;
  options.showFolders = list->m_showFolders;
  options.showArchives = list->m_showArchives;
  options.hideTrash = Settings().hideTrash != 0;
  FileRows rows;
  rows.reserve(2000);
  const ListTotals totals = ReadFolderToList(*file, *item->volume, *item->folder, options, rows);
  if (!totals.complete) {
    // The reader has shown message 113: nothing half-read is listed, the totals stay 0
    // and a volume whose root cannot be listed is unloaded (its item no longer bold).
    list->SetFolderRows({}, file, item->volume);
    if (item->kind == TreeItem::kVolume) m_model->DetachFolders(item);
    return;
  }
  m_totalSize = totals.totalSize;
  m_fileCount = totals.fileCount;
  list->SetFolderRows(std::move(rows), file, item->volume);
}

void CLeftView::OnSelchanged(bool notified) {
  // The category tree may be the one shown: the list is then its own.
  if (!m_doc || !m_doc->IsOpen() || m_frame->Splitter()->CurrentView(0) != this) return;
  TreeItem* item = SelectedItem();
  if (!item) return;
  m_inSelchange = true;
  CQuorvaneView* list = m_frame->GetListView();
  list->setUpdatesEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Each branch sets the current volume and path before FillList, because UpdateSelectionInfo
  // reads them afterwards.
  if (item->kind == TreeItem::kVolume) {
    m_currentVolume = item->volume;
    m_currentPath = item->volume->m_name + item->volume->Separator();
    // A failed read clears the folder pointer, so FillList takes its empty-list branch for this
    // volume.
    if (!LoadVolumeFolders(item)) item->folder = nullptr;
    FillList(item);
  } else if (item->kind == TreeItem::kFolder) {
    m_currentVolume = item->volume;
    m_currentPath = BuildPath(item);
    FillList(item);
  } else {
    m_currentVolume = nullptr;
    m_currentPath.clear();
    FillList(item);
  }
  list->Resort();  // after every refill: the list is never shown in catalogue order
  if (list->Model()->rowCount() > 0) list->SelectOnly(0);
  list->setUpdatesEnabled(true);
  // Any redraw suppression set by a caller ends with this refill.
  m_suppressRedraw = false;
  QApplication::restoreOverrideCursor();
  m_inSelchange = false;
  UpdateSelectionInfo();
  TreeItem* keep = nullptr;
  // Finds the selection's volume ancestor. For the database item none is found, so every loaded,
  // unexpanded volume is dropped.
  for (TreeItem* p = item; p; p = p->parent)
    if (p->kind == TreeItem::kVolume) keep = p;
  UnloadOthers(keep);
}

bool CLeftView::GetSelectionComment(std::string* text) const {
  TreeItem* item = SelectedItem();
  CCatalogueFile* file = m_doc->File();
  if (!item || !file) return false;
  if (item->kind == TreeItem::kFolder || item->kind == TreeItem::kVolume) {
    // Read quietly: a damaged slot leaves the comment window empty and is told once in
    // the status bar, not by a message box at every change of selection.
    const uint32_t slot = item->kind == TreeItem::kFolder ? item->folder->m_commentSlot : 0;
    std::optional<std::string> read;
    if (slot != 0 || item->kind == TreeItem::kVolume) {
      if (!item->volume->HasComments()) {
        read = std::string();
      } else {
        std::lock_guard guard(m_doc->Lock());
        std::string slotText;
        if (ReadCommentSlotText(*file, *item->volume, slot, &slotText) != CommentRead::kDamaged)
          read = std::move(slotText);
      }
    }
    // Damage is reported only for a folder's non-zero slot. A damaged volume comment just yields
    // empty text.
    if (!read && slot != 0) m_frame->ReportReadDamage();
    *text = read.value_or(std::string());
    return true;
  }
  // For the database item, the comment is that of the list's focused row. With no focused row,
  // nothing is shown.
  CQuorvaneView* list = m_frame->GetListView();
  const int row = list->FocusedIndex();
  if (row < 0) return false;
  *text = list->Model()->Comment(row);
  return true;
}

void CLeftView::UpdateSelectionInfo(int listRow) {
  if (!m_doc || !m_doc->IsOpen()) return;
  CQuorvaneView* list = m_frame->GetListView();
  CFileListModel* model = list->Model();
  m_frame->SetStatusPane(0, FromAnsi(list->StatusText(listRow)));
  m_frame->SetLocationTitle(m_currentPath);
  // Totals are shown whenever a volume is selected or the list is not listing volumes. Otherwise
  // pane 1 gets the document's volume and slot counts.
  if (m_currentVolume || model->Mode() != ListMode::Volumes)
    m_frame->SetTotalsPane(m_totalSize, m_fileCount);
  else
    m_frame->SetStatusPane(1, FromAnsi(Format(Str(107).c_str(), FormatNumber(m_doc->VolumeCount()).c_str(),
                                              FormatNumber(m_doc->VolumeSlots()).c_str())));
  std::string comment;
  TreeItem* item = SelectedItem();
  // With the tree focused on a volume or folder, the comment window shows that item and the
  // preview is cleared. Otherwise the list row decides both.
  const bool treeFocus = hasFocus() && item && item->kind != TreeItem::kRoot;
  if (treeFocus) {  // the availability line ("Detect File Status"), then the comment
    if (GetSelectionComment(&comment))
      m_frame->CommentBar()->SetText(FromAnsi(AvailabilityLine(m_frame, -1) + comment));
    m_frame->PreviewBar()->SetBitmap({});
    return;
  }
  // An explicit listRow wins; otherwise the list's focused row is used, and with none the
  // availability prefix is empty.
  const int row = listRow >= 0 ? listRow : list->FocusedIndex();
  list->ShowRowInBars(listRow, row >= 0 ? AvailabilityLine(m_frame, row) : std::string());
}

void CLeftView::ExpandAll() {
  const QModelIndex start = currentIndex();
  if (!start.isValid()) return;
  std::vector<QModelIndex> stack{start};
  while (!stack.empty()) {
    QModelIndex i = stack.back();
    stack.pop_back();
    TreeItem* item = m_model->Item(i);
    // The folders are read before expanding, so rowCount below sees them and they are pushed too.
    if (item->kind == TreeItem::kVolume && !item->loaded) LoadVolumeFolders(item);
    expand(i);
    // Children are pushed last-first, so they are popped and expanded top to bottom.
    for (int r = m_model->rowCount(i) - 1; r >= 0; --r) stack.push_back(m_model->index(r, 0, i));
  }
}

bool CLeftView::SelectVolume(const CVolumeRecord* volume) {
  const QModelIndex database = m_model->index(0, 0);
  for (int r = 0; r < m_model->rowCount(database); ++r) {
    const QModelIndex i = m_model->index(r, 0, database);
    // Matches by file area rather than by pointer, so a record that is not the tree's own copy
    // still finds its item.
    if (m_model->Item(i)->volume->m_fileArea == volume->m_fileArea) {
      setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

bool CLeftView::SelectVolumeSlot(uint32_t slot) {
  const QModelIndex database = m_model->index(0, 0);
  for (int r = 0; r < m_model->rowCount(database); ++r) {
    const QModelIndex i = m_model->index(r, 0, database);
    // m_slot is the volume-table index that FillTree stored.
    if (m_model->Item(i)->volume->m_slot == slot) {
      setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

void CLeftView::SelectRoot() {
  const QModelIndex root = m_model->index(0, 0);
  // Setting the index that is already current raises no currentChanged, so the list is refilled
  // directly.
  if (currentIndex() == root) OnSelchanged(true);
  else setCurrentIndex(root);
}

bool CLeftView::SelectChildFolder(const std::string& name) {
  const QModelIndex parent = currentIndex();
  if (!parent.isValid()) return false;
  for (int r = 0; r < m_model->rowCount(parent); ++r) {
    const QModelIndex i = m_model->index(r, 0, parent);
    // Names are compared case-folded. The parent is expanded first so that the selected child is
    // visible.
    if (CompareFolded(m_model->Item(i)->folder->m_name, name) == 0) {
      expand(parent);
      setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

void CLeftView::SelectParent() {
  const QModelIndex i = currentIndex();
  // A top-level item has no valid parent and stays selected.
  if (i.isValid() && i.parent().isValid()) setCurrentIndex(i.parent());
}

bool HandleNavigationTreeKey(QTreeView* tree, QKeyEvent* event) {
  const QModelIndex current = tree->currentIndex();
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && current.isValid()) {
    tree->setExpanded(current, !tree->isExpanded(current));
    return true;
  }
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    // Returning true skips QTreeView's own Tab handling, and the ignored event goes on to the
    // parent widgets.
    event->ignore();  // pane switching belongs to the frame
    return true;
  }
  return false;
}

void CLeftView::keyPressEvent(QKeyEvent* event) {
  if (!HandleNavigationTreeKey(this, event)) QTreeView::keyPressEvent(event);
}

void CLeftView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  // Focus moving to the tree switches the comment window from the list row to the tree item.
  UpdateSelectionInfo();
}

void CLeftView::contextMenuEvent(QContextMenuEvent* event) {
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    // From the keyboard the menu opens at the viewport's top-left. A mouse click first makes the
    // clicked item current, which refills the list through currentChanged.
    at = viewport()->mapToGlobal(QPoint(0, 0));
  } else {
    const QModelIndex hit = indexAt(event->pos());
    if (hit.isValid()) setCurrentIndex(hit);
  }
  TreeItem* item = SelectedItem();
  CMainFrame* main = m_frame->MainFrame();
  if (!item || !main) return;
  QMenu* menu = main->BuildPopup(ContextMenu(item->kind == TreeItem::kRoot ? 103 : 182), main);
  // Actions are updated before the menu opens so that their states match the new selection.
  main->UpdateActions();
  menu->exec(at);
  menu->deleteLater();
}

}  // namespace qv

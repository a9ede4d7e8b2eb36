/*
 * Implements the database window: a main-window frame that owns the catalogue document, with a
 * splitter holding the volume or category tree beside the file list, two status panes and comment
 * and preview dock bars. Create builds the widgets and wires the list's signals. InitialUpdate
 * must follow once the window is shown; it restores the bar layout, starts tracking it and fills
 * both trees. Each bar layout change restarts a single-shot timer that writes the layout, and
 * SaveLayout writes it one last time on close and blocks any later writes. UpdateCommand reports
 * each command's enabled and checked state, and OnCommand runs it, mostly by forwarding to the
 * list, the trees or free command functions.
 */
#include "viewer/frame/CChildFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>

#include "catalogue/CQuorvaneDoc.h"
#include "platform/Registry.h"
#include "platform/StringTable.h"
#include "viewer/app/CViewerApp.h"
#include "catalogue/Profile.h"
#include "viewer/app/QtText.h"
#include "catalogue/ViewerSettings.h"
#include "catalogue/CategoryList.h"
#include "platform/Format.h"
#include "viewer/browse/CCategoryView.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/browse/FileCommands.h"
#include "viewer/export/ExportCommands.h"
#include "catalogue/ListSort.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/CPaneSplitterWnd.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/ControlBars.h"
#include "viewer/frame/KeypadCommands.h"
#include "viewer/frame/InfoCommands.h"
#include "viewer/frame/MailCommand.h"
#include "viewer/frame/MenuTables.h"

namespace qv {
namespace {
// The profile section shared by LoadBarState and WriteBarLayout.
constexpr const char* kBarSection = "Bars\\BarState";
}

CChildFrame::CChildFrame(std::unique_ptr<CQuorvaneDoc> doc) : m_doc(std::move(doc)) {
  setObjectName(QStringLiteral("ChildFrame"));
  // The frame survives being closed. The destructor closes the document when the frame is finally
  // destroyed.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

CChildFrame::~CChildFrame() {
  if (m_doc) m_doc->OnCloseDocument();
}

std::string CChildFrame::DocumentPath() const { return m_doc ? m_doc->PathName() : std::string(); }

CMainFrame* CChildFrame::MainFrame() const {
  CViewerApp* app = CViewerApp::Instance();
  return app ? app->MainFrame() : nullptr;
}

bool CChildFrame::Create() {
  // 1. The status bar with its two panes.
  const int c = std::max(1, statusBar()->fontMetrics().averageCharWidth());
  for (int i = 0; i < 2; ++i) {
    m_panes[i] = new QLabel(this);
    m_panes[i]->setObjectName(QStringLiteral("StatusPane%1").arg(i));
    // Pane 0 gets 64 * c / 4 = 16 character widths and pane 1 gets 32. With c = 7 that is 112 and
    // 224. Pane 0 takes the stretch.
    m_panes[i]->setMinimumWidth((i == 0 ? 64 : 32) * c / (i == 0 ? 4 : 1));
  }
  statusBar()->addWidget(m_panes[0], 1);
  statusBar()->addPermanentWidget(m_panes[1]);
  m_panes[1]->setMinimumWidth(32 * c);
  // 2.-4. The splitter: the volume tree (over the hidden category tree) on the left, the
  // file list on the right.
  m_splitter = new CPaneSplitterWnd(0, Qt::Horizontal, this);
  m_list = new CQuorvaneView(this);
  m_categories = new CCategoryView(this, m_doc.get());
  m_tree = new CLeftView(this, m_doc.get());
  // CategoryTreeShown compares CurrentView(0) with m_categories. Added in this order, the category
  // tree is view 0 of pane 0 and the volume tree is view 1, which SwitchView relies on.
  m_splitter->AddView(1, m_list);
  m_splitter->AddView(0, m_categories);
  m_splitter->AddView(0, m_tree);
  setCentralWidget(m_splitter);
  // In a small window the bars give way first: the views keep a few lines.
  m_splitter->setMinimumHeight(5 * fontMetrics().height());
  // The stored splitter position is applied only after all views are in place.
  m_splitter->LoadSplitterState();
  // 5.-6. The bars, docked at the bottom side by side, the comment first.
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  m_comment = new CCommentBar(this);
  m_preview = new CPreviewBar(this);
  addDockWidget(Qt::BottomDockWidgetArea, m_comment);
  addDockWidget(Qt::BottomDockWidgetArea, m_preview);
  // The split places the preview beside the comment in one bottom row, which is the shared row
  // that ApplyBarSizes sizes together.
  splitDockWidget(m_comment, m_preview, Qt::Horizontal);
  // 7. A stored layout that names only these bars replaces the default: applied in
  // InitialUpdate, once the window has its final size.
  auto* keypad = new CKeypadCommands(this, [this](int id) { RunIfEnabled(id); });
  for (QWidget* view : {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(m_categories),
                        static_cast<QWidget*>(m_list->IconView()),
                        static_cast<QWidget*>(m_list->DetailsView())})
    view->installEventFilter(keypad);
  connect(m_list, &CQuorvaneView::Activated, this, [this](int row) { ActivateListRow(row); });
  // After a user changes the selection, the status info is refreshed and the main frame
  // re-evaluates its actions, many of which depend on the focused row.
  connect(m_list, &CQuorvaneView::SelectionChangedByUser, this, [this](int row) {
    UpdateSelectionInfo(row);
    if (CMainFrame* main = MainFrame()) main->UpdateActions();
  });
  connect(m_list, &CQuorvaneView::GotFocus, this, [this] { UpdateSelectionInfo(); });
  // The active pane is the one that had the focus last: another window (the search
  // dialog) taking the focus keeps it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A focus change to no widget, as when the application loses focus, keeps the last active
    // pane.
    if (!now) return;
    if (now == m_tree || now == m_categories) m_activeView = now;
    else if (m_list->isAncestorOf(now)) m_activeView = m_list;
  });
  connect(m_list, &CQuorvaneView::CommandRequested, this, [this](int id) { RunIfEnabled(id); });
  connect(m_list, &CQuorvaneView::ContextMenuRequested, this, [this](int id, const QPoint& at) {
    ShowContextMenu(id, at);
  });
  return true;
}

void CChildFrame::LoadBarState() {
  const std::string bars = GetProfileString(kBarSection, "Bars");
  auto state = Registry::Instance().GetBinary(Hive::CurrentUser, SectionKey(kBarSection), "DockState");
  // The stored state is used only when it was written for exactly these two bars, recorded as
  // their ids joined by a comma. Otherwise the default docking from Create stays.
  if (bars != Format("%d,%d", kCommentBarId, kPreviewBarId) || !state) return;
  // The docking first, then the sizes: the state's sizes were taken at the size the
  // window had when it was saved, the stored bar sizes are the ones to keep.
  restoreState(QByteArray(reinterpret_cast<const char*>(state->data()), qsizetype(state->size())));
  // Activating the layout first gives the docks real geometry before the sizes are applied.
  if (layout()) layout()->activate();
  ApplyBarSizes();
  // A main window size that is still on its way (the restored placement) changes this
  // window once more: the stored sizes apply again after it.
  m_barSizesPending = true;
  // A zero timer runs after the events already queued. Until it runs, m_barSizesPending stops
  // resizeEvent from clipping the bars and stops the layout timer from saving a half-restored
  // layout.
  QTimer::singleShot(0, this, [this] {
    ApplyBarSizes();
    m_barSizesPending = false;
  });
}

void CChildFrame::ApplyBarSizes() {
  if (layout()) layout()->activate();
  // Docked bars side by side share one row: their sizes are set together, or the row
  // would give one bar's change to the other.
  QList<QDockWidget*> docked;
  QList<int> widths, heights;
  for (CSizingControlBar* bar : {static_cast<CSizingControlBar*>(m_comment),
                                 static_cast<CSizingControlBar*>(m_preview)}) {
    const QSize size = bar->StoredBarSize(this);
    // A bar without a stored size keeps its current size.
    if (!size.isValid()) continue;
    if (bar->isFloating()) {
      // A floating bar is a window of its own and is simply resized.
      bar->resize(size);
      continue;
    }
    docked << bar;
    widths << size.width();
    heights << size.height();
  }
  if (docked.isEmpty()) return;
  // resizeDocks takes one orientation per call, so widths and heights go in separate calls.
  resizeDocks(docked, widths, Qt::Horizontal);
  resizeDocks(docked, heights, Qt::Vertical);
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // While the stored sizes are still being applied, no limit is enforced, because it would cut the
  // restored heights.
  if (m_barSizesPending) return;
  // In a small window the bars give way first: together they take at most two fifths
  // of the height, the views keep the rest.
  const int limit = height() * 2 / 5;
  for (CSizingControlBar* bar : {static_cast<CSizingControlBar*>(m_comment),
                                 static_cast<CSizingControlBar*>(m_preview)}) {
    // Only bars in the top or bottom area are limited; a bar docked at a side takes width, not
    // height.
    const Qt::DockWidgetArea area = dockWidgetArea(bar);
    if (bar && bar->isVisible() && !bar->isFloating() && bar->height() > limit &&
        (area == Qt::BottomDockWidgetArea || area == Qt::TopDockWidgetArea))
      resizeDocks({bar}, {limit}, Qt::Vertical);
  }
}

void CChildFrame::WriteBarLayout() {
  // Each bar saves its size next to the dock state, because LoadBarState applies those sizes after
  // restoring the state.
  m_comment->SaveBarSize(this);
  m_preview->SaveBarSize(this);
  const QByteArray state = saveState();
  Registry::Instance().SetBinary(Hive::CurrentUser, SectionKey(kBarSection), "DockState",
                                 std::vector<uint8_t>(state.begin(), state.end()));
  // This ids string is the key that LoadBarState checks before it uses the binary state.
  WriteProfileString(kBarSection, "Bars", Format("%d,%d", kCommentBarId, kPreviewBarId));
}

void CChildFrame::TrackBarLayout() {
  // Started with QTimer's default zero interval, the timer writes once after the current events,
  // however many changes came in with them.
  m_layoutTimer = new QTimer(this);
  m_layoutTimer->setSingleShot(true);
  connect(m_layoutTimer, &QTimer::timeout, this, [this] {
    // Nothing is written after SaveLayout, while stored sizes are still pending, or while the
    // window is hidden.
    if (!m_layoutSaved && !m_barSizesPending && isVisible()) WriteBarLayout();
  });
  for (CSizingControlBar* bar : {static_cast<CSizingControlBar*>(m_comment),
                                 static_cast<CSizingControlBar*>(m_preview)}) {
    connect(bar, &QDockWidget::dockLocationChanged, this, [this] { BarLayoutChanged(); });
    connect(bar, &QDockWidget::topLevelChanged, this, [this] { BarLayoutChanged(); });
    bar->installEventFilter(this);  // a floating bar resized, a bar closed by its button
  }
}

void CChildFrame::BarLayoutChanged() {
  // Before TrackBarLayout creates the timer, layout changes are ignored.
  if (m_layoutTimer) m_layoutTimer->start();
}

bool CChildFrame::event(QEvent* event) {
  // The base class handles the event first. The release only schedules a layout write, and the
  // base result is returned unchanged.
  const bool handled = QMainWindow::event(event);
  // The end of a drag of a separator between the bars and the views.
  if (event->type() == QEvent::MouseButtonRelease) BarLayoutChanged();
  return handled;
}

bool CChildFrame::eventFilter(QObject* watched, QEvent* event) {
  // Only releases and closes on the two bars count, and the event is always passed on to the base
  // filter.
  if ((watched == m_comment || watched == m_preview) &&
      (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Close))
    BarLayoutChanged();
  return QMainWindow::eventFilter(watched, event);
}

void CChildFrame::SaveLayout() {
  // The flag makes the layout be written once, even when a close comes more than once, and it
  // blocks the timer's writes from then on.
  if (m_layoutSaved) return;
  m_layoutSaved = true;
  WriteBarLayout();
  m_list->SetMode(ListMode::Closing);
  m_list->Clear();
  m_splitter->SaveSplitterState();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  SaveLayout();
  // The close is always accepted; the document is closed in the destructor, not here.
  event->accept();
}

void CChildFrame::HookSubWindow() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!sub) return;
  sub->setWindowIcon(windowIcon());
  connect(sub, &QMdiSubWindow::windowStateChanged, this,
          [sub](Qt::WindowStates old, Qt::WindowStates now) {
            // With the showMaximized setting, a window restored from minimized to a normal state
            // is maximized again on the next event-loop pass, after the state change completes.
            if (Settings().showMaximized && (old & Qt::WindowMinimized) &&
                !(now & (Qt::WindowMinimized | Qt::WindowMaximized)))
              QTimer::singleShot(0, sub, [sub] { sub->showMaximized(); });
          });
}

void CChildFrame::InitialUpdate() {
  // Without a QMdiSubWindow parent, nothing is hooked.
  HookSubWindow();
  // The window is shown (maximized or not) inside the restored main window by now.
  if (layout()) layout()->activate();
  // The bar state is restored before TrackBarLayout connects the dock signals, so the restore does
  // not schedule a write of its own.
  LoadBarState();
  TrackBarLayout();
  m_tree->FillTree();
  m_tree->setCurrentIndex(m_tree->TreeModel()->index(0, 0));
  m_categories->FillCategoryTree();
  m_tree->setFocus();
}

bool CChildFrame::CategoryTreeShown() const {
  return m_splitter->CurrentView(0) == m_categories;
}

void CChildFrame::SwitchNavigation(bool categories) {
  // Updates stay off through the switch and the refill, so the list repaints once.
  m_list->setUpdatesEnabled(false);
  // Pane 0 is switched only when needed: view 0 is the category tree and view 1 the volume tree,
  // the order AddView gave them.
  if (CategoryTreeShown() != categories) m_splitter->SwitchView(0, categories ? 0 : 1);
  RefillList(false);
  if (categories) m_categories->setFocus();
  else m_tree->setFocus();
  // If the refill leaves nothing selected, the first row is selected so that the status panes and
  // the commands have an entry to work on.
  if (m_list->SelectedRows().empty() && m_list->Model()->rowCount() > 0) m_list->SelectOnly(0);
  m_list->setUpdatesEnabled(true);
}

void CChildFrame::RefillList(bool notified) {
  // The notified flag is passed on to whichever tree is on top.
  if (CategoryTreeShown()) m_categories->OnSelchanged(notified);
  else m_tree->OnSelchanged(notified);
}

void CChildFrame::UpdateSelectionInfo(int listRow) {
  if (CategoryTreeShown()) m_categories->UpdateSelectionInfo(listRow);
  else m_tree->UpdateSelectionInfo(listRow);
}

const CCategoryItem* CChildFrame::FocusedReference() const {
  const CategoryRow* row = m_list->Model()->CategoryAt(m_list->FocusedIndex());
  return row ? row->Reference() : nullptr;
}

void CChildFrame::FindInDatabase(const CCategoryItem& reference) {
  m_list->Clear();
  if (CategoryTreeShown()) m_splitter->SwitchView(0, 1);  // no refill: the root's comes next
  m_tree->setFocus();
  m_tree->SelectRoot();
  // Stops when the volume slot cannot be selected, or when the reference is the volume itself.
  if (!m_tree->SelectVolumeSlot(reference.m_slot) || reference.IsVolume()) return;
  for (const std::string& name : ReferenceFolders(reference))
    if (!m_tree->SelectChildFolder(name)) break;
  m_tree->scrollTo(m_tree->currentIndex());
  // Only a file reference goes on to select a row in the list.
  if (!reference.IsFile()) return;
  // The file's row is the one read from the same catalogue entry.
  CFileListModel* model = m_list->Model();
  for (int r = 0; r < model->rowCount(); ++r) {
    const CFileItem* f = model->FileAt(r);
    // Folder rows are skipped, and a file is matched by its catalogue entry position, not by its
    // name.
    if (f && !f->IsFolderRow() && f->m_entryPos == reference.m_item.m_entryPos) {
      m_list->CurrentView()->setFocus();
      m_list->SelectOnly(r);
      m_tree->UpdateSelectionInfo(r);
      return;
    }
  }
}

void CChildFrame::RunIfEnabled(int id) {
  CMainFrame* main = MainFrame();
  if (!main) return;
  // Actions are updated first so that the enabled check reflects the current selection.
  main->UpdateActions();
  QAction* action = main->Action(id);
  if (action && action->isEnabled()) main->RunCommand(id);
}

void CChildFrame::ShowContextMenu(int menuId, const QPoint& globalPos) {
  CMainFrame* main = MainFrame();
  const auto entries = ContextMenu(menuId);
  if (!main || entries.empty()) return;
  // The popup is parented to the main frame, which owns the actions, and deleteLater frees it
  // after exec returns.
  QMenu* menu = main->BuildPopup(entries, main);
  menu->setObjectName(QString::number(menuId));
  main->UpdateActions();
  menu->exec(globalPos);
  menu->deleteLater();
}

void CChildFrame::SetStatusPane(int pane, const QString& text) {
  // Only panes 0 and 1 exist; any other index, or a pane not yet created, is ignored.
  if (pane >= 0 && pane < 2 && m_panes[pane]) m_panes[pane]->setText(text);
}

QString CChildFrame::StatusPane(int pane) const {
  return pane >= 0 && pane < 2 && m_panes[pane] ? m_panes[pane]->text() : QString();
}

void CChildFrame::SetLocationTitle(const std::string& location) {
  const QFileInfo info(QFile::decodeName(DocumentPath().c_str()));
  SetTitle(info.fileName().toLower() + QStringLiteral(" - [") + FromAnsi(location) +
           QStringLiteral("]"));
}

void CChildFrame::SetTotalsPane(uint64_t size, uint64_t files) {
  // String 132 receives the formatted total size and the file count, in that order.
  SetStatusPane(1, FromAnsi(Format(Str(132).c_str(), FormatSize(size).c_str(),
                                   FormatNumber(files).c_str())));
}

void CChildFrame::SetTitle(const QString& title) {
  setWindowTitle(title);
  // The MDI sub-window shows its own title bar, so it gets the same text.
  if (QWidget* sub = parentWidget()) sub->setWindowTitle(title);
}

// The message is shown for 15000 ms, that is 15 seconds.
void CChildFrame::ReportReadDamage() { statusBar()->showMessage(QStr(320), 15000); }

void CChildFrame::ChangeStyle(int style) {
  // The refill sorts again; the selection and the focus follow their entries.
  const auto keys = m_list->SelectedKeys();
  // Keys are kept rather than row numbers, because rows move when the refill sorts again.
  const auto focus = m_list->KeyOfRow(m_list->FocusedIndex());
  m_list->SetStyle(style);
  RefillList(false);
  m_list->SelectKeys(keys, focus);
}

void CChildFrame::NextPane() {
  // Moves from the tree to the list, and from anywhere else back to the tree.
  if (m_tree->hasFocus()) m_list->CurrentView()->setFocus();
  else m_tree->setFocus();
}

void CChildFrame::ActivateListRow(int row) {
  CFileListModel* model = m_list->Model();
  if (const CategoryRow* c = model->CategoryAt(row)) {
    // A category row that the category view does not activate itself, and that holds a reference,
    // jumps to the referenced entry in the database.
    if (!m_categories->ActivateRow(row) && c->Reference()) FindInDatabase(*c->Reference());
    return;
  }
  if (const CVolumeRecord* v = model->VolumeAt(row)) {
    m_tree->SelectVolume(v);
    return;
  }
  const CFileItem* f = model->FileAt(row);
  if (!f) return;
  // The parent row moves the tree up one level. It then selects, in the refilled list, the row of
  // the volume or folder just left.
  if (IsParentRow(*f)) {
    TreeItem* item = m_tree->SelectedItem();
    if (!item || item->kind == TreeItem::kRoot) return;
    // The name, the volume and the kind are taken before SelectParent changes the tree's
    // selection.
    const std::string left = item->kind == TreeItem::kFolder ? item->folder->m_name : std::string();
    const CVolumeRecord* volume = item->volume;
    const bool wasVolume = item->kind == TreeItem::kVolume;
    m_tree->SetSuppressRedraw(true);
    m_tree->SelectParent();
    for (int r = 0; r < model->rowCount(); ++r) {
      // A volume that was left is found by its file area, and a folder by its name among the
      // folder rows.
      const bool hit = wasVolume ? (model->VolumeAt(r) && model->VolumeAt(r)->m_fileArea == volume->m_fileArea)
                                 : (model->FileAt(r) && model->FileAt(r)->IsFolderRow() &&
                                    model->FileAt(r)->m_name == left);
      if (hit) {
        m_list->SelectOnly(r);
        break;
      }
    }
    return;
  }
  if (f->IsFolderRow()) {
    m_tree->SelectChildFolder(f->m_name);
    return;
  }
  // A file with stored contents shows them; any other file is opened at its source.
  if (f->HasContents()) ShowContents(this, *f);
  else OpenAtSource(this);
}

void CChildFrame::UpdateCommand(int id, bool* enabled, bool* checked) const {
  CFileListModel* model = m_list->Model();
  // The sort commands apply only in folder mode.
  const bool folderMode = model->Mode() == ListMode::Folder;
  const CFileItem* focused = model->FileAt(m_list->FocusedIndex());
  switch (id) {
    case cmd::kSortName: case cmd::kSortExtension: case cmd::kSortTime: case cmd::kSortSize:
    case cmd::kSortRating: {
      *enabled = folderMode;
      // Maps the command to the list's sort key, so that only the active key is shown checked.
      const int key = id == cmd::kSortName ? kSortName : id == cmd::kSortExtension ? kSortExt
                      : id == cmd::kSortTime ? kSortTime : id == cmd::kSortSize ? kSortSize : kSortRating;
      *checked = folderMode && m_list->SortKey() == key;
      return;
    }
    case cmd::kSortAscending: *enabled = true; *checked = m_list->Ascending(); return;
    case cmd::kSortDescending: *enabled = true; *checked = !m_list->Ascending(); return;
    case cmd::kShowFiles: *enabled = true; *checked = m_list->ShowFiles(); return;
    case cmd::kShowFolders: *enabled = true; *checked = m_list->m_showFolders; return;
    case cmd::kShowArchives: *enabled = true; *checked = m_list->m_showArchives; return;
    case cmd::kShowThumbnails: *enabled = true; *checked = m_list->ViewSettings().showThumbnails; return;
    case cmd::kViewLargeIcons: *enabled = true; *checked = m_list->Style() == kStyleLargeIcons; return;
    case cmd::kViewSmallIcons: *enabled = true; *checked = m_list->Style() == kStyleSmallIcons; return;
    case cmd::kViewList: *enabled = true; *checked = m_list->Style() == kStyleList; return;
    case cmd::kViewDetails: *enabled = true; *checked = m_list->Style() == kStyleDetails; return;
    case cmd::kCommentBar: *enabled = true; *checked = m_comment->isVisible(); return;
    case cmd::kPreviewBar: *enabled = true; *checked = m_preview->isVisible(); return;
    case cmd::kCategoryTree: *enabled = true; *checked = CategoryTreeShown(); return;
    case cmd::kFindInDatabase: *enabled = FocusedReference() != nullptr; return;
    case cmd::kMarkByMask: case cmd::kUnmarkByMask: case cmd::kInvertMarks: case cmd::kMarkAll:
    case cmd::kExpandAll: case cmd::kSaveCopy: case cmd::kNextPane:
      *enabled = true;
      return;
    case cmd::kSaveContents: case cmd::kShowContents:
      *enabled = folderMode && focused && !IsParentRow(*focused) && !focused->IsFolderRow() && focused->HasContents();
      return;
    case cmd::kDatabaseInfo: case cmd::kDatabaseStats: *enabled = true; return;
    case cmd::kOpenAtSource: case cmd::kShellMenu: *enabled = folderMode && focused && !IsParentRow(*focused); return;
    case cmd::kSourcePaths:
      *enabled = model->Mode() != ListMode::Category && !ChooseVolumes(this).volumeSlots.empty();
      return;
    case cmd::kSendMail: *enabled = MailAvailable(); return;
    case cmd::kVolumeInfo: case cmd::kVolumeStats: *enabled = !ChooseVolumes(this).volumeSlots.empty();
      return;
    case cmd::kSaveThumbnail:
      *enabled = folderMode && focused && !IsParentRow(*focused) && !focused->IsFolderRow() && HasThumbnail(*m_doc, *focused);
      return;
    case cmd::kExportSpecial: case cmd::kSaveHtml: *enabled = true; return;
    case cmd::kSaveSelectedList: {
      const bool entries = folderMode || model->Mode() == ListMode::Category;
      *enabled = model->Mode() == ListMode::Volumes ||
                 (entries && m_list->FocusedIndex() >= 0 && !(focused && IsParentRow(*focused)));
      return;
    }
    default:
      *enabled = false;  // commands whose windows come later stay disabled
      return;
  }
}

void CChildFrame::OnCommand(int id) {
  switch (id) {
    case cmd::kSortName: m_list->SortBy(kSortName); break;
    case cmd::kSortExtension: m_list->SortBy(kSortExt); break;
    case cmd::kSortTime: m_list->SortBy(kSortTime); break;
    case cmd::kSortSize: m_list->SortBy(kSortSize); break;
    case cmd::kSortRating: m_list->SortBy(kSortRating); break;
    case cmd::kSortAscending: m_list->SetAscending(true); break;
    case cmd::kSortDescending: m_list->SetAscending(false); break;
    case cmd::kShowFiles:
      // Changing a filter changes which rows exist, so the list is refilled, not just restyled.
      m_list->ViewSettings().text.showFiles = !m_list->ViewSettings().text.showFiles;
      RefillList(true);
      break;
    case cmd::kShowFolders: m_list->m_showFolders = !m_list->m_showFolders; RefillList(true); break;
    case cmd::kShowArchives: m_list->m_showArchives = !m_list->m_showArchives; RefillList(true); break;
    case cmd::kShowThumbnails:
      m_list->ViewSettings().showThumbnails = !m_list->ViewSettings().showThumbnails;
      // The style is reapplied at its current value, so the list is rebuilt with the selection and
      // focus kept.
      ChangeStyle(m_list->Style());
      break;
    case cmd::kViewLargeIcons: ChangeStyle(kStyleLargeIcons); break;
    case cmd::kViewSmallIcons: ChangeStyle(kStyleSmallIcons); break;
    case cmd::kViewList: ChangeStyle(kStyleList); break;
    case cmd::kViewDetails: ChangeStyle(kStyleDetails); break;
    case cmd::kCommentBar:
      m_comment->setVisible(!m_comment->isVisible());
      // Showing or hiding a bar schedules a layout write.
      BarLayoutChanged();
      break;
    case cmd::kPreviewBar:
      m_preview->setVisible(!m_preview->isVisible());
      BarLayoutChanged();
      break;
    case cmd::kMarkByMask: m_list->MarkByMask(true); break;
    case cmd::kUnmarkByMask: m_list->MarkByMask(false); break;
    case cmd::kInvertMarks: m_list->InvertMarks(); break;
    case cmd::kMarkAll: m_list->MarkAll(); break;
    case cmd::kExpandAll:
      if (CategoryTreeShown()) m_categories->ExpandAll();
      else m_tree->ExpandAll();
      break;
    // Switches to whichever tree is not shown now.
    case cmd::kCategoryTree: SwitchNavigation(!CategoryTreeShown()); break;
    case cmd::kFindInDatabase:
      if (const CCategoryItem* ref = FocusedReference()) FindInDatabase(*ref);
      break;
    case cmd::kNextPane: NextPane(); break;
    case cmd::kSaveCopy: SaveCopy(this, *m_doc); break;
    case cmd::kSaveContents: SaveSelectedContents(this); break;
    case cmd::kShowContents:
      if (const CFileItem* f = m_list->Model()->FileAt(m_list->FocusedIndex())) ShowContents(this, *f);
      break;
    case cmd::kSaveThumbnail: SaveSelectedThumbnails(this); break;
    case cmd::kOpenAtSource: OpenAtSource(this); break;
    case cmd::kShellMenu: ShowSourceMenu(this, QCursor::pos()); break;
    case cmd::kSourcePaths: EditSourcePathsOfSelection(this); break;
    case cmd::kDatabaseInfo: ShowInformation(this, true); break;
    case cmd::kSendMail: SendCatalogueByMail(this, *m_doc); break;
    case cmd::kVolumeInfo: ShowInformation(this, false); break;
    case cmd::kDatabaseStats: ShowStatistics(this, true); break;
    case cmd::kVolumeStats: ShowStatistics(this, false); break;
    case cmd::kExportSpecial: SpecialExport(this, false); break;
    case cmd::kSaveHtml: SpecialExport(this, true); break;
    case cmd::kSaveSelectedList: SaveSelectedListCommand(this); break;
    default: break;
  }
}

}  // namespace qv

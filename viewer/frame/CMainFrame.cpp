/*
 * The main window: an MDI area holding the database windows (CChildFrame), plus one QAction per
 * command id shared by the menu bar, the toolbar and the context menus. Commands go to the frame
 * first and to the active child only when the frame does not handle them; enabled and checked
 * states are worked out the same way in UpdateActions, which runs whenever a top-level menu opens,
 * after each command and on each change of sub-windows. The menu bar is built from Menu128() while
 * no database window is open and from Menu140() while at least one is. Closing writes the
 * workspace and placement and then closes the children, any of which can refuse.
 */
#include "viewer/frame/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <set>

#include "platform/Shell.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"
#include "viewer/app/CViewerApp.h"
#include "catalogue/Profile.h"
#include "viewer/app/QtText.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/browse/IconLists.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CWindowsManagerDlg.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/MailCommand.h"
#include "viewer/frame/MenuTables.h"
#include "viewer/frame/OptionsCommand.h"
#include "viewer/frame/ToolbarImages.h"
#include "viewer/search/CFindDlg.h"
#include "viewer/sysinfo/CSystemInfoDlg.h"

namespace qv {

CMainFrame::CMainFrame(CViewerApp* app) : m_app(app) {
  setObjectName(QStringLiteral("128"));
  setWindowTitle(QString::fromUtf8(kAppTitle));
  setWindowIcon(ListIcon(kIconDatabase));
  m_mdi = new QMdiArea(this);
  m_mdi->setObjectName(QStringLiteral("MDIClient"));
  setCentralWidget(m_mdi);
  statusBar()->setObjectName(QStringLiteral("59393"));
  // The actions must exist first: the toolbar and the menu bar look them up with m_actions.at(),
  // which throws on an id with no action.
  CreateActions();
  CreateToolBar();
  BuildMenuBar(Menu128());
  connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { OnSubWindowsChanged(); });
  setAcceptDrops(true);
  resize(FitToScreen(QSize(900, 640)));
}

CMainFrame::~CMainFrame() {
  // The sub-windows go with the MDI area after this body: they must not call back.
  m_destroying = true;
  delete m_findDlg.data();  // it calls back while this is still a CMainFrame
  // Without this, activation changes while the MDI area is torn down would still reach
  // OnSubWindowsChanged.
  m_mdi->disconnect(this);
  delete m_mdi;  // while this is still a CMainFrame
}

// Gathers every item id from the menu tables, the context menus, the accelerators, the shell-menu
// command and the eight recent-file slots into a set, so an id used in several places gets a
// single action. A menu item, toolbar button and shortcut for one id therefore share one enabled
// and checked state.
void CMainFrame::CreateActions() {
  std::set<int> ids;
  for (auto menu : {Menu128(), Menu140(), ContextMenu(141), ContextMenu(142), ContextMenu(211),
                    ContextMenu(182), ContextMenu(103)}) {
    for (const MenuEntry& e : menu)
      if (e.kind == MenuKind::Item) ids.insert(e.id);
  }
  for (const CommandKeys& k : Accelerators()) ids.insert(k.id);
  ids.insert(cmd::kShellMenu);  // in no menu: Ctrl + right click in the file list
  for (int id = cmd::kRecentFirst; id < cmd::kRecentFirst + 8; ++id) ids.insert(id);
  for (int id : ids) {
    const char* text = CommandText(id);
    auto* action = new QAction(text ? QString::fromUtf8(text) : QString(), this);
    action->setObjectName(QString::number(id));
    QIcon icon = ToolbarImage(id);
    if (!icon.isNull()) action->setIcon(icon);  // menus show the toolbar image beside it
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = action;
    addAction(action);  // the accelerators work whichever menu is shown
  }
  // Each accelerator id was put in the set above, so m_actions[k.id] already exists; unknown or
  // zero key combinations are skipped.
  for (const CommandKeys& k : Accelerators()) {
    QList<QKeySequence> keys;
    for (QKeyCombination c : k.keys)
      if (c.key() != Qt::Key_unknown && c.toCombined() != 0) keys << QKeySequence(c);
    m_actions[k.id]->setShortcuts(keys);
  }
  for (int id : {cmd::kViewToolbar, cmd::kViewStatusBar, cmd::kCommentBar, cmd::kPreviewBar,
                 cmd::kCategoryTree, cmd::kViewLargeIcons, cmd::kViewSmallIcons, cmd::kViewList,
                 cmd::kViewDetails, cmd::kSortName, cmd::kSortExtension, cmd::kSortTime,
                 cmd::kSortSize, cmd::kSortRating, cmd::kSortAscending, cmd::kSortDescending,
                 cmd::kShowFiles, cmd::kShowFolders, cmd::kShowArchives, cmd::kShowThumbnails,
                 cmd::kSearch})
    m_actions[id]->setCheckable(true);
  // The styles and the sort keys and directions are choices of one: radio items. A
  // checked item shows its mark in menus, not a frame around its picture.
  for (const auto& group :
       {std::vector<int>{cmd::kViewLargeIcons, cmd::kViewSmallIcons, cmd::kViewList,
                         cmd::kViewDetails},
        std::vector<int>{cmd::kSortName, cmd::kSortExtension, cmd::kSortTime, cmd::kSortSize,
                         cmd::kSortRating},
        std::vector<int>{cmd::kSortAscending, cmd::kSortDescending}}) {
    auto* choices = new QActionGroup(this);
    // ExclusiveOptional allows at most one checked item but also none, so UpdateActions can clear
    // a whole group when no child checks any of its commands.
    choices->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int id : group) choices->addAction(m_actions[id]);
  }
  for (auto& [id, action] : m_actions)
    if (action->isCheckable()) action->setIconVisibleInMenu(false);
  m_actions[cmd::kSendMail]->setVisible(MailAvailable());  // no mail helper: no menu item
  // Tab belongs to the database window's panes only while one is active.
  m_actions[cmd::kNextPane]->setShortcutContext(Qt::WindowShortcut);
}

void CMainFrame::CreateToolBar() {
  m_toolBar = addToolBar(QString::fromUtf8("Panel nástrojů"));
  m_toolBar->setObjectName(QStringLiteral("59392"));
  // An id of 0 in ToolbarCommands marks a separator; every other id must have an action.
  for (int id : ToolbarCommands()) {
    if (id == 0) m_toolBar->addSeparator();
    else m_toolBar->addAction(m_actions.at(id));
  }
}

// Unlike the internal m_actions.at(), this returns nullptr for an id that has no action.
QAction* CMainFrame::Action(int id) const {
  auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

// Walks a flat table keeping a stack of open menus: Popup pushes a new submenu and EndPopup pops
// it, never popping the root. Example: Popup "A", Item x, EndPopup, Item y puts x in submenu A and
// y in the root.
QMenu* CMainFrame::BuildPopup(std::span<const MenuEntry> entries, QWidget* parent) {
  auto* root = new QMenu(parent);
  std::vector<QMenu*> stack{root};
  for (const MenuEntry& e : entries) {
    QMenu* menu = stack.back();
    switch (e.kind) {
      case MenuKind::Item: menu->addAction(m_actions.at(e.id)); break;
      case MenuKind::Separator: menu->addSeparator(); break;
      case MenuKind::Popup: stack.push_back(menu->addMenu(QString::fromUtf8(e.text))); break;
      case MenuKind::EndPopup:
        if (stack.size() > 1) stack.pop_back();
        break;
      // Reuses the actions kRecentFirst to kRecentFirst+7, so the cap of 8 keeps at() in range;
      // "&1 name" makes the number the mnemonic. Texts are set only here, so a changed list needs
      // a rebuild.
      case MenuKind::RecentFiles: {
        const auto& files = m_app->RecentFiles();
        for (size_t i = 0; i < files.size() && i < 8; ++i) {
          QAction* a = m_actions.at(cmd::kRecentFirst + int(i));
          a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
              MenuEscaped(QFile::decodeName(files[i].c_str()))));
          menu->addAction(a);
        }
        break;
      }
      case MenuKind::WindowList:
        // The window list is refilled each time this menu is about to show.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowMenu(menu); });
        break;
    }
  }
  return root;
}

void CMainFrame::BuildMenuBar(std::span<const MenuEntry> entries) {
  QMenuBar* bar = menuBar();
  bar->clear();
  // The table's root is a popup that is never shown: it owns the menus whose actions
  // the bar shows. (Made a plain child of the bar, it would be drawn over the bar.)
  if (m_menuRoot) m_menuRoot->deleteLater();
  m_menuRoot = BuildPopup(entries, bar);
  for (QAction* a : m_menuRoot->actions()) bar->addAction(a);  // the top-level popups
  for (QAction* a : bar->actions()) {
    // Each top-level menu refreshes every action's state just before it opens.
    if (QMenu* m = a->menu()) connect(m, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  }
}

// First removes the entries a previous showing added (marked by the "windowEntry" property) and
// leaves the table's own items. It then adds one numbered entry per sub-window in the MDI area's
// default creation order and checks the active one.
void CMainFrame::FillWindowMenu(QMenu* menu) {
  for (QAction* a : menu->actions())
    if (a->property("windowEntry").toBool()) menu->removeAction(a), a->deleteLater();
  int n = 1;
  for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
    auto* a = menu->addAction(QStringLiteral("&%1 %2").arg(n++).arg(MenuEscaped(sub->windowTitle())));
    a->setProperty("windowEntry", true);
    a->setCheckable(true);
    a->setChecked(sub == m_mdi->activeSubWindow());
    connect(a, &QAction::triggered, this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
  }
}

// Rebuilds the whole bar from the current table so the recent-file texts are refreshed.
void CMainFrame::RebuildRecentMenu() { BuildMenuBar(m_databaseMenu ? Menu140() : Menu128()); }

// When no sub-window is active, falls back to the last one in stacking order, the front-most.
// Returns nullptr when there are no windows or the widget is not a CChildFrame.
CChildFrame* CMainFrame::ActiveChild() const {
  QMdiSubWindow* sub = m_mdi->activeSubWindow();
  if (!sub) {
    auto list = m_mdi->subWindowList(QMdiArea::StackingOrder);
    if (list.isEmpty()) return nullptr;
    sub = list.back();
  }
  return qobject_cast<CChildFrame*>(sub->widget());
}

std::vector<CChildFrame*> CMainFrame::Children() const {
  std::vector<CChildFrame*> out;
  auto list = m_mdi->subWindowList(QMdiArea::StackingOrder);
  // StackingOrder lists back to front; walking it in reverse yields front to back.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (auto* f = qobject_cast<CChildFrame*>((*it)->widget())) out.push_back(f);
  }
  return out;
}

QMdiSubWindow* CMainFrame::AddChild(CChildFrame* frame) {
  QMdiSubWindow* sub = m_mdi->addSubWindow(frame);
  // Closing the sub-window destroys it together with the frame it holds; the destroyed signal then
  // updates the menus unless the main frame itself is being destroyed.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(ListIcon(kIconDatabase));
  connect(sub, &QObject::destroyed, this, [this] {
    if (!m_destroying) OnSubWindowsChanged();
  });
  OnSubWindowsChanged();
  return sub;
}

void CMainFrame::OnSubWindowsChanged() {
  const bool any = !m_mdi->subWindowList().isEmpty();
  // The bar is rebuilt only when windows appear or all go, and not while closing, when windows go
  // one by one.
  if (any != m_databaseMenu && !m_closing) {
    m_databaseMenu = any;
    BuildMenuBar(any ? Menu140() : Menu128());
  }
  UpdateActions();
  if (m_findDlg && !m_closing) m_findDlg->OnWindowsChanged();
}

CFindDlg* CMainFrame::FindDialog() const { return m_findDlg.data(); }

void CMainFrame::SetFindDialog(CFindDlg* dialog) { m_findDlg = dialog; }

// Besides disabling the bar, toolbar and MDI area, UpdateActions disables every action, so
// shortcuts added to this window stop firing too.
void CMainFrame::SetLocked(bool locked) {
  m_locked = locked;
  menuBar()->setEnabled(!locked);
  m_toolBar->setEnabled(!locked);
  m_mdi->setEnabled(!locked);
  UpdateActions();
}

void CMainFrame::SetStatusText(const QString& text) { statusBar()->showMessage(text); }

// Example: stacking [A, B, C] with C active. "behind" activates B. The other direction activates
// A, giving [B, C, A], so repeating it visits B, then C.
void CMainFrame::ActivateRelative(bool behind) {
  auto list = m_mdi->subWindowList(QMdiArea::StackingOrder);  // back to front
  if (list.size() < 2) return;
  // The active window is the front-most: "behind" is the one just below it, and the
  // other direction wraps round to the window at the back.
  m_mdi->setActiveSubWindow(behind ? list[list.size() - 2] : list.front());
}

// Returns true when the frame decides the state itself and false to leave it to the child. Recent
// slots: with 3 files, kRecentFirst+2 is enabled and kRecentFirst+3 is not.
bool CMainFrame::UpdateOwnCommand(int id, bool* enabled, bool* checked) const {
  const bool hasChild = !m_mdi->subWindowList().isEmpty();
  switch (id) {
    case cmd::kFileOpen: case cmd::kAppExit: case cmd::kAppAbout: case cmd::kWebMaker:
    case cmd::kWebProduct: case cmd::kInternalInfo: case cmd::kSystemInfo: case cmd::kOptions:
      *enabled = true;
      return true;
    case cmd::kSearch: *enabled = hasChild; *checked = m_findDlg != nullptr; return true;
    case cmd::kViewToolbar: *enabled = true; *checked = m_toolBar->isVisible(); return true;
    case cmd::kViewStatusBar: *enabled = true; *checked = statusBar()->isVisible(); return true;
    case cmd::kWindowsManager: case cmd::kWindowCascade: case cmd::kWindowTileHorz:
    case cmd::kWindowTileVert: case cmd::kWindowArrange: case cmd::kFileClose:
    case cmd::kCloseAll: case cmd::kPrevWindow: case cmd::kNextWindow:
      *enabled = hasChild;
      return true;
    default:
      if (id >= cmd::kRecentFirst && id <= cmd::kRecentLast) {
        *enabled = size_t(id - cmd::kRecentFirst) < m_app->RecentFiles().size();
        return true;
      }
      return false;
  }
}

void CMainFrame::UpdateActions() {
  CChildFrame* child = ActiveChild();
  for (auto& [id, action] : m_actions) {
    // Both start false, so an id that neither the frame nor a child handles, or any child command
    // when no window exists, ends disabled and unchecked; m_locked disables everything.
    bool enabled = false, checked = false;
    if (!UpdateOwnCommand(id, &enabled, &checked) && child)
      child->UpdateCommand(id, &enabled, &checked);
    action->setEnabled(enabled && !m_locked);
    if (action->isCheckable()) action->setChecked(checked);
  }
}

void CMainFrame::RunCommand(int id) {
  if (!OnOwnCommand(id)) {
    if (CChildFrame* child = ActiveChild()) child->OnCommand(id);
  }
  // Skipped while closing, since the command may have started closing the frame.
  if (!m_closing) UpdateActions();
}

bool CMainFrame::OnOwnCommand(int id) {
  switch (id) {
    case cmd::kFileOpen: m_app->OnFileOpen(); return true;
    case cmd::kAppExit: close(); return true;
    case cmd::kAppAbout: m_app->OnAppAbout(); return true;
    case cmd::kWebProduct: OpenUrl(Str(383)); return true;
    case cmd::kWebMaker: OpenUrl(Str(341)); return true;
    case cmd::kSystemInfo: ShowSystemInfo(this); return true;
    case cmd::kSearch: OpenFindDialog(this); return true;
    case cmd::kOptions: OnOptions(this); return true;
    case cmd::kInternalInfo: m_app->SetInternalInfo(!m_app->InternalInfo()); return true;
    case cmd::kViewToolbar: m_toolBar->setVisible(!m_toolBar->isVisible()); return true;
    case cmd::kViewStatusBar: statusBar()->setVisible(!statusBar()->isVisible()); return true;
    case cmd::kWindowCascade: m_mdi->cascadeSubWindows(); return true;
    // The two tile commands and "arrange" below all call tileSubWindows.
    case cmd::kWindowTileHorz: case cmd::kWindowTileVert: m_mdi->tileSubWindows(); return true;
    case cmd::kWindowArrange: m_mdi->tileSubWindows(); return true;
    case cmd::kFileClose: m_mdi->closeActiveSubWindow(); return true;
    case cmd::kCloseAll: m_mdi->closeAllSubWindows(); return true;
    case cmd::kPrevWindow: ActivateRelative(true); return true;
    case cmd::kNextWindow: ActivateRelative(false); return true;
    case cmd::kWindowsManager: {
      CWindowsManagerDlg dlg(this);
      dlg.Run();
      return true;
    }
    default:
      // A recent slot past the end of the list is consumed without doing anything.
      if (id >= cmd::kRecentFirst && id <= cmd::kRecentLast) {
        const size_t i = size_t(id - cmd::kRecentFirst);
        if (i < m_app->RecentFiles().size()) m_app->OpenDocumentFile(m_app->RecentFiles()[i]);
        return true;
      }
      return false;
  }
}

// Clears the section and then writes File0, File1, ... front to back: with two windows, File0 is
// the front one.
void CMainFrame::SaveWorkspace() {
  DeleteProfileSection("Workspace");
  unsigned long n = 0;
  for (CChildFrame* frame : Children())
    WriteProfileString("Workspace", Format("File%lu", n++), frame->DocumentPath());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The search dialog goes first: a running search stops before any window closes.
  if (m_findDlg) m_findDlg->close();
  // Set before any child closes, so OnSubWindowsChanged neither rebuilds the bar nor notifies the
  // search dialog during the loop below.
  m_closing = true;
  SaveWorkspace();
  SaveWindowPlacement(this, "MainFrame", "Window Position");
  bool refused = false;
  // The active window closes last: the bar layout it writes is the one the user sees.
  QList<QMdiSubWindow*> order = m_mdi->subWindowList();
  // removeOne moves the active window to the end of the order.
  if (QMdiSubWindow* active = m_mdi->activeSubWindow(); active && order.removeOne(active))
    order.append(active);
  // Every window is asked even after a refusal; windows that accepted stay closed.
  for (QMdiSubWindow* sub : order) refused |= !sub->close();
  if (refused) {
    m_closing = false;
    event->ignore();
    return;
  }
  // Reached only after every child has closed.
  RemoveTempFolder();
  m_app->OnMainFrameClosed();
  event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Only local files are opened, each name converted with QFile::encodeName; other URLs are ignored,
// but the drop is still accepted.
void CMainFrame::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile())
      m_app->OpenDocumentFile(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  event->acceptProposedAction();
}

}  // namespace qv

// CMainFrame: the program's one main window. It holds the MDI area with a database
// window (CChildFrame) per open catalogue, the toolbar, the status bar and the two
// menus: 128 while no database is open, 140 while one is. Every command is one
// QAction named after its number; the active database window handles what the
// frame does not.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <span>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QLabel;

namespace qv {

class CViewerApp;
class CChildFrame;
class CFindDlg;
struct MenuEntry;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(CViewerApp* app);
  ~CMainFrame() override;

  QAction* Action(int id) const;
  QMdiArea* MdiArea() const { return m_mdi; }
  CChildFrame* ActiveChild() const;
  // Database windows in window order, starting with the active one.
  std::vector<CChildFrame*> Children() const;
  QMdiSubWindow* AddChild(CChildFrame* frame);
  void SetStatusText(const QString& text);

  // Enables and checks every action from the frame's and the active window's state.
  void UpdateActions();
  void RebuildRecentMenu();
  // Builds a context menu from a table; the actions are the frame's own.
  QMenu* BuildPopup(std::span<const MenuEntry> entries, QWidget* parent);
  void RunCommand(int id);
  void ActivateRelative(bool behind);

  // The search dialog while it exists (command 40005 opens it).
  CFindDlg* FindDialog() const;
  void SetFindDialog(CFindDlg* dialog);
  // While a search runs: menus, toolbar, accelerators and the MDI area are disabled
  // (the search dialog, a window of its own, stays usable).
  void SetLocked(bool locked);
  bool IsLocked() const { return m_locked; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void CreateToolBar();
  void BuildMenuBar(std::span<const MenuEntry> entries);
  void OnSubWindowsChanged();
  bool UpdateOwnCommand(int id, bool* enabled, bool* checked) const;
  bool OnOwnCommand(int id);
  void SaveWorkspace();
  void FillWindowMenu(QMenu* menu);

  CViewerApp* m_app;
  QMdiArea* m_mdi;
  QToolBar* m_toolBar = nullptr;
  QMenu* m_menuRoot = nullptr;
  std::map<int, QAction*> m_actions;
  std::vector<QMenu*> m_recentMenus;
  std::vector<QMenu*> m_windowMenus;
  QAction* m_recentSeparator = nullptr;
  bool m_databaseMenu = false;
  bool m_closing = false;
  bool m_destroying = false;
  bool m_locked = false;
  QPointer<CFindDlg> m_findDlg;
};

}  // namespace qv

// CWindowsManagerDlg (dialog 181 "Okna"): lists every database window; closes,
// cascades, tiles, minimises or activates the selected ones.
#pragma once

#include <QDialog>
#include <vector>

class QListWidget;
class QMdiSubWindow;
class QPushButton;

namespace qv {

class CMainFrame;

class CWindowsManagerDlg : public QDialog {
 public:
  explicit CWindowsManagerDlg(CMainFrame* frame);
  int Run();

  // The list entries' windows (exposed for the tests).
  std::vector<QMdiSubWindow*> Windows() const { return m_windows; }

 private:
  void Rebuild();
  void UpdateButtons();
  std::vector<QMdiSubWindow*> Selected() const;
  void CloseSelected();
  void Arrange(int how);
  void MinimiseSelected();
  void ActivateSelected();

  CMainFrame* m_frame;
  QListWidget* m_list;
  std::vector<QMdiSubWindow*> m_windows;
  std::vector<QPushButton*> m_needSelection;
  QPushButton* m_activate;
};

}  // namespace qv

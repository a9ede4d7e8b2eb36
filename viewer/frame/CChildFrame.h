// CChildFrame: the database window of one open catalogue, inside the main frame's
// MDI area. It owns the document; holds the splitter (volume tree | file list), the
// two-pane status bar, the comment and preview bars; routes the database menu's
// commands; and keeps its layout in the profile ("Splitters", "Bars\...", "View").
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "viewer/frame/SourceCommands.h"

class CCategoryItem;
class CQuorvaneDoc;
class QLabel;
class QTimer;

namespace qv {

class CCategoryView;
class CCommentBar;
class CLeftView;
class CMainFrame;
class CPaneSplitterWnd;
class CPreviewBar;
class CQuorvaneView;

class CChildFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CChildFrame(std::unique_ptr<CQuorvaneDoc> doc);
  ~CChildFrame() override;

  // Builds the client area; false when a part cannot be made.
  bool Create();
  // Fills the tree and selects the database root.
  void InitialUpdate();

  CQuorvaneDoc* Document() const { return m_doc.get(); }
  std::string DocumentPath() const;
  CLeftView* VolumeTree() const { return m_tree; }
  CCategoryView* CategoryView() const { return m_categories; }
  // The left pane: the volume tree or the category tree (32892). Showing one refills the
  // list from it and gives it the focus.
  bool CategoryTreeShown() const;
  void ShowVolumeTree() { SwitchNavigation(false); }
  void ShowCategoryTree() { SwitchNavigation(true); }
  // Refills the list from the view shown in the left pane (`notified`: re-sorted as after a
  // change of selection).
  void RefillList(bool notified);
  // The status panes, title, comment and preview after a change in the list.
  void UpdateSelectionInfo(int listRow = -1);
  // Shows a category reference in the volume tree: its volume, its folder, its row (32906).
  void FindInDatabase(const CCategoryItem& reference);
  // The FTP login of a volume, asked once while the catalogue is open (memory only).
  FtpLogin& FtpLoginOf(uint32_t slot) { return m_ftpLogins[slot]; }
  CQuorvaneView* GetListView() const { return m_list; }
  CPaneSplitterWnd* Splitter() const { return m_splitter; }
  CCommentBar* CommentBar() const { return m_comment; }
  CPreviewBar* PreviewBar() const { return m_preview; }
  CMainFrame* MainFrame() const;
  // The pane that had the focus last: the volume tree or the file list (nullptr before
  // either had it); kept while another window has the focus.
  QWidget* ActiveView() const { return m_activeView; }

  void SetStatusPane(int pane, const QString& text);
  QString StatusPane(int pane) const;
  void SetTitle(const QString& title);
  // "file name - [location]" (location: ANSI, a folder path or a category path).
  void SetLocationTitle(const std::string& location);
  // Status pane 1: "%s v %s souborech" (132).
  void SetTotalsPane(uint64_t size, uint64_t files);
  // A comment or description that could not be read: message 320 in the status bar
  // (the views show an empty cell and never a message box while painting).
  void ReportReadDamage();

  void OnCommand(int id);
  // Runs a command through the main frame when it is enabled now.
  void RunIfEnabled(int id);
  // Shows context menu `menuId` (a table of MenuTables) with the frame's actions.
  void ShowContextMenu(int menuId, const QPoint& globalPos);
  void UpdateCommand(int id, bool* enabled, bool* checked) const;

  // Writes the bar sizes, the docking state, the list's column widths and the
  // splitter; done once when the window closes.
  void SaveLayout();

  // The special export's first choice for this catalogue: "what" 104 and format 106
  // until "save as HTML" (32908) makes it 105 and 485.
  struct ExportPreset {
    uint32_t what = 104;
    uint32_t format = 106;
  };
  ExportPreset& SpecialExportPreset() { return m_exportPreset; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadBarState();
  void ApplyBarSizes();
  // The bar sizes and the docking state. Written when the user changes them (a bar
  // moved, floated, shown, hidden or resized) and when the window closes, so the
  // layout just set is the one a window opened next takes.
  void WriteBarLayout();
  // Starts writing the layout on the user's changes (after the stored one applied).
  void TrackBarLayout();
  void BarLayoutChanged();
  void ChangeStyle(int style);
  void ActivateListRow(int row);
  void SwitchNavigation(bool categories);
  const CCategoryItem* FocusedReference() const;
  void NextPane();
  void HookSubWindow();

  std::unique_ptr<CQuorvaneDoc> m_doc;
  CPaneSplitterWnd* m_splitter = nullptr;
  CLeftView* m_tree = nullptr;
  CCategoryView* m_categories = nullptr;
  CQuorvaneView* m_list = nullptr;
  CCommentBar* m_comment = nullptr;
  CPreviewBar* m_preview = nullptr;
  QLabel* m_panes[2] = {nullptr, nullptr};
  QWidget* m_activeView = nullptr;
  std::map<uint32_t, FtpLogin> m_ftpLogins;
  bool m_layoutSaved = false;
  bool m_barSizesPending = false;
  QTimer* m_layoutTimer = nullptr;  // coalesces the changes of one drag
  ExportPreset m_exportPreset;
};

}  // namespace qv

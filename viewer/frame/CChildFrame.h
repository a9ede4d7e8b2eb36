// CChildFrame: the database window of one open catalogue, inside the main frame's
// MDI area. It owns the document; holds the splitter (volume tree | file list), the
// two-pane status bar, the comment and preview bars; routes the database menu's
// commands; and keeps its layout in the profile ("Splitters", "Bars\...", "View").
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>

class CQuorvaneDoc;
class QLabel;
class QTimer;

namespace qv {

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
  void NextPane();
  void HookSubWindow();

  std::unique_ptr<CQuorvaneDoc> m_doc;
  CPaneSplitterWnd* m_splitter = nullptr;
  CLeftView* m_tree = nullptr;
  CQuorvaneView* m_list = nullptr;
  CCommentBar* m_comment = nullptr;
  CPreviewBar* m_preview = nullptr;
  QLabel* m_panes[2] = {nullptr, nullptr};
  QWidget* m_activeView = nullptr;
  bool m_layoutSaved = false;
  bool m_barSizesPending = false;
  QTimer* m_layoutTimer = nullptr;  // coalesces the changes of one drag
  ExportPreset m_exportPreset;
};

}  // namespace qv

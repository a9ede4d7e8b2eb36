// CFindDlg (dialog 130 "Hledat soubory / složky"): the modeless search dialog. One per
// program, owned by the main frame; it follows the active catalogue window.
//
// States: Idle (no document: buttons 1 and 3 disabled) -> a catalogue window is
// active -> Ready -> button 1 -> Running (the worker fills the list through CFindSink,
// a timer shows the rows; the main frame is locked, button 1 reads "&Stop") -> the
// run's end step -> Ready. Stop, closing the dialog or the main frame while Running
// stop the worker first. When the document closes the list is cleared (its rows point
// into it) and the dialog goes back to Idle.
//
// The worker reads through a catalogue file of its own (same path and base) and a
// copy of the volume table, so nothing the window's views do moves its position.
#pragma once

#include <QPointer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CVolumeRecord.h"
#include "search/MaskGroup.h"
#include "search/SearchCriteria.h"
#include "search/SearchEngine.h"
#include "search/SearchProfile.h"
#include "search/SearchResultList.h"
#include "search/SearchScopes.h"
#include "viewer/app/CAnchorDialog.h"

class CQuorvaneDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QTableView;

namespace qv {

class CChildFrame;
class CFindSink;
class CMainFrame;
class CResultListModel;
struct FindUpdates;

class CFindDlg : public CAnchorDialog {
  Q_OBJECT
 public:
  explicit CFindDlg(CMainFrame* main);
  ~CFindDlg() override;

  // The fields as a profile (operators as list positions); false after a validation
  // message (size, rating, text lengths).
  bool ReadFields(SearchProfile* fields);
  // Puts a profile into the fields (test boxes run their enabling).
  void ShowFields(const SearchProfile& fields);

  // Button 1: starts a search, or stops the running one.
  void OnSearchButton();
  // Starts a search of the current fields; false when none started.
  bool StartSearch();
  // Sets the stop flag and waits (dispatching events) until the run has ended.
  void StopSearch();
  bool IsRunning() const;
  // A run has ended and its last rows are listed in their order.
  bool SearchDone() const;
  // Test hook: runs wait after handing over their first rows until Stop (or `hold`
  // off), so a test meets a run that is surely still going.
  void HoldRunAfterFirstRows(bool hold);

  // Shows the first selected row in the catalogue window (3, double click, Space).
  // `asVolumeRow`: a category row is located through the volume tree.
  void ShowResult(bool asVolumeRow = false);
  // 1282: the result list to a text file.
  void ExportResults();
  void SaveProfile();
  void LoadProfile();
  // Takes over a mask group of the ">" menu.
  void UseMaskGroup(const MaskGroup& group);

  // Follows the active catalogue window (activation, the main frame's window changes).
  void FollowActiveWindow();
  // A catalogue window opened or closed: the dialog's own window closing clears the
  // list; a dialog without a document takes the active one (switching documents
  // otherwise waits for the dialog's activation).
  void OnWindowsChanged();
  // Recomputes the scope radios (message 1034).
  void UpdateScopes();

  CResultListModel* Model() const { return m_model; }
  QTableView* List() const { return m_list; }
  CQuorvaneDoc* Document() const;
  const ResultSortState& Sort() const { return m_sort; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildList();
  void ConnectEnabling();
  void UpdateEnabling(bool fill);
  void UpdateButtons();
  void SetDocumentFrame(CChildFrame* frame);
  void OnDocumentClosed();
  ScopeWindowState WindowState() const;
  // The scope lists of `scope` for a request.
  void CollectScope(int scope, SearchRequest* request) const;
  bool PrepareWorkerTable();
  void Drain();
  void Apply(FindUpdates& updates);
  // Lists the backlog for up to kTurnMs of this turn of the event loop (`all`: wholly)
  // and the rest in later turns: appending rows into fresh memory costs its page
  // faults. The run's end step follows the last of them.
  void ListBacklog(bool all);
  void EndRun();
  void ClearList();
  void OnHeaderClicked(int column);
  void LockMainFrame(bool locked);
  void SaveState();
  int CheckedScope() const;
  uint32_t DuplicateBits() const;

  QPointer<CMainFrame> m_main;
  QPointer<CChildFrame> m_frame;
  CQuorvaneDoc* m_doc = nullptr;

  // Controls, by number.
  QComboBox* m_what;         // 1034
  QComboBox* m_comment;      // 1035
  QRadioButton* m_kind[3];   // 1200, 1201, 1204
  QCheckBox* m_similar;      // 1321
  QCheckBox* m_dupOnly;      // 1323
  QCheckBox* m_dupName;      // 1324
  QCheckBox* m_dupSize;      // 1325
  QCheckBox* m_inComments;   // 1245
  QCheckBox* m_inContents;   // 1246
  QRadioButton* m_scope[4];  // 1027, 1028, 1033, 1036
  QCheckBox* m_sizeTest;     // 1018
  QComboBox* m_sizeOp;       // 1022
  QLineEdit* m_size;         // 1021
  QCheckBox* m_dateTest;     // 1019
  QComboBox* m_dateOp;       // 1024
  QLineEdit* m_date;         // 1023
  QCheckBox* m_timeTest;     // 1020
  QComboBox* m_timeOp;       // 1026
  QLineEdit* m_time;         // 1025
  QCheckBox* m_ratingTest;   // 1029
  QComboBox* m_ratingOp;     // 1031
  QLineEdit* m_rating;       // 1032
  QCheckBox* m_inverse;      // 1202
  QCheckBox* m_attrTest;     // 1017
  QCheckBox* m_attr[6];      // 1012, 1013, 1014, 1015, 1030, 1016
  QCheckBox* m_findInFound;  // 1207
  QLabel* m_count;           // 1203
  QTableView* m_list;        // 1008
  QLabel* m_status;          // 1044
  QProgressBar* m_progress;  // 1039
  QPushButton* m_search;     // 1
  QPushButton* m_show;       // 3
  QPushButton* m_groups;     // 1276
  QPushButton* m_export;     // 1282
  QPushButton* m_saveProfile;  // 1283
  QPushButton* m_loadProfile;  // 1284

  CResultListModel* m_model;
  ResultSortState m_sort;
  ScopeChoice m_scopes;

  // The run.
  std::unique_ptr<CFindSink> m_sink;
  std::unique_ptr<CSearchWorker> m_worker;
  SearchCriteria m_criteria;
  CCatalogueFile m_workerFile;
  std::vector<uint32_t> m_workerPositions;
  std::vector<std::unique_ptr<CVolumeRecord>> m_workerVolumes;
  std::vector<CVolumeRecord*> m_workerLoaded;
  QTimer* m_timer;
  // Rows taken from the sink, not listed yet; the end step waits behind them.
  static constexpr size_t kSliceRows = 65536;
  static constexpr qint64 kTurnMs = 20;
  std::deque<ResultRows> m_backlog;
  bool m_listing = false;     // a later turn is asked to go on listing
  bool m_endTaken = false;    // the run's end step was taken from the sink
  bool m_endWaiting = false;  // ... and waits for the backlog
  bool m_endDuplicates = false;
  int m_runsEnded = 0;
  bool m_running = false;
  bool m_closing = false;
};

// Command 40005: opens the dialog or raises it.
CFindDlg* OpenFindDialog(CMainFrame* main);

}  // namespace qv

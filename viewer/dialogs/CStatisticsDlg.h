// CStatisticsDlg: counts files and bytes per extension over chosen volumes on a worker
// thread (CStatisticsCount, its own reader of the catalogue) and lists the result.
//
// States: Counting (button "Storno" stops the count and keeps what was counted) ->
// Done (rows shown, "OK" closes, "&Export..." enabled). The worker leaves its latest
// status and percent for a timer of this thread to show (a progress bar repaints at
// once on each new value: one queued call per percent kept this thread painting for
// the whole count) and queues one call when it has finished. The dialog never blocks
// on the worker except to join a stopped one, whose callbacks never wait for this
// thread.
#pragma once

#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/Statistics.h"
#include "viewer/app/CAnchorDialog.h"

class CQuorvaneDoc;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace qv {

class CStatisticsDlg : public CAnchorDialog {
  Q_OBJECT
 public:
  // Starts counting `volumeSlots` of `doc` at once.
  CStatisticsDlg(QWidget* parent, CQuorvaneDoc& doc, std::vector<uint32_t> volumeSlots,
                 const QString& caption);
  ~CStatisticsDlg() override;

  bool Counting() const { return !m_done; }
  StatsOutcome Outcome() const { return m_outcome; }
  QTreeWidget* List() const { return m_list; }
  QLabel* StatusText() const { return m_status; }
  QProgressBar* Progress() const { return m_progress; }
  QPushButton* CancelButton() const { return m_cancel; }
  QPushButton* ExportButton() const { return m_export; }
  // The rows as listed (the ".*" total last).
  const std::vector<StatisticsRow>& Rows() const { return m_rows; }
  // Writes the list to `path` (message 288 on failure).
  bool ExportTo(const QString& path);
  // Sorts by a column as a header click does (the same column again reverses).
  void SortByColumn(int column);

  void reject() override;
  void done(int result) override;

 signals:
  // Emitted once the rows are listed (or the count failed).
  void Finished();

 private:
  void OnWorkerFinished();
  void ShowProgress();
  void Fill();
  void AskExport();

  CStatisticsCount m_count;
  CStatisticsTable m_table;
  std::vector<StatisticsRow> m_rows;
  // The worker's latest report, taken by m_progressTimer.
  std::mutex m_reportLock;
  std::string m_reportedStatus;  // ANSI; guarded by m_reportLock
  std::atomic<int> m_reportedPercent{0};
  QTimer* m_progressTimer;
  QProgressBar* m_progress;
  QLabel* m_status;
  QTreeWidget* m_list;
  QPushButton* m_export;
  QPushButton* m_cancel;
  StatsOutcome m_outcome = StatsOutcome::Complete;
  int m_sortColumn = 0;
  bool m_ascending = true;
  bool m_done = false;
};

inline constexpr const char* kStatisticsSection = "Statistics";

}  // namespace qv

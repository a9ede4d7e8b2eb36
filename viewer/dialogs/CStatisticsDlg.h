// CStatisticsDlg: counts files and bytes per extension over chosen volumes on a worker
// thread (CStatisticsCount, its own reader of the catalogue) and lists the result.
//
// States: Counting (button "Storno" stops the count and keeps what was counted) ->
// Done (rows shown, "OK" closes, "&Export..." enabled). Progress arrives as queued
// calls from the worker; the dialog never blocks on it except to join a stopped
// worker, whose callbacks never wait for this thread.
#pragma once

#include <QString>
#include <vector>

#include "catalogue/Statistics.h"
#include "viewer/app/CAnchorDialog.h"

class CQuorvaneDoc;
class QLabel;
class QProgressBar;
class QPushButton;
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
  void Fill();
  void AskExport();

  CStatisticsCount m_count;
  CStatisticsTable m_table;
  std::vector<StatisticsRow> m_rows;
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

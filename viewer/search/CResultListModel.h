// CResultListModel: the search dialog's result list as a Qt model over ResultRows.
// Column texts are made when a cell is shown (ResultRows::ColumnText); the header shows
// the sort arrow of the current column under kSortArrowRole.
//
// Sorting runs on a thread of its own: it reads the rows (the list only reads them
// meanwhile, and paints the old order) and makes their new order apart; the list then
// takes it in one step, persistent indexes and the selection following their rows.
// States: Idle -> Sort() -> Sorting -> the order is ready (queued to the list's thread)
// -> Idle. Sort() while Sorting: the running sort is cancelled and the newest one runs
// next. Append, Drop and Clear change the rows: they cancel a running sort first.
#pragma once

#include <QAbstractTableModel>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "search/ResultRows.h"
#include "search/SearchResultList.h"

namespace qv {

class CResultListModel : public QAbstractTableModel {
 public:
  explicit CResultListModel(QObject* parent = nullptr);
  ~CResultListModel() override;

  const ResultRows& Rows() const { return m_rows; }
  // Appends every row of the batches in one insertion; false when memory ran out. The
  // batches are left empty, their memory kept for rows to come (ResultRows::Recycle).
  bool Append(std::vector<ResultRows>& batches);
  void Clear();
  // Drops the rows flagged in `drop` at once; the others keep their order.
  void Drop(const std::vector<bool>& drop);
  // Shows the arrow of `sort` and sorts by it (column -1: leaves the order). Lists of
  // up to kSortInPlaceRows rows are sorted at once, longer ones on the sort thread.
  void Sort(const ResultSortState& sort);
  // True while a sort runs (its order is not shown yet).
  bool Sorting() const { return m_job != nullptr; }
  // Waits for a running sort (and the one waiting after it) and shows its order.
  void FinishSort();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  static constexpr size_t kSortInPlaceRows = 20000;

 private:
  struct SortJob;
  void StartSortJob();
  // The sort thread has ended: shows its order, or starts the newest sort.
  void OnSortDone(uint64_t job);
  void CancelSort();
  // Puts the rows in `order` (`arranged`: their records already in it, or nullptr),
  // moving the persistent indexes with their rows.
  void TakeOrder(const std::vector<uint32_t>& order, ArrangedRows* arranged);

  ResultRows m_rows;
  ResultSortState m_sort;
  std::unique_ptr<SortJob> m_job;
  uint64_t m_jobs = 0;         // jobs started; a finished job's notice names its number
  bool m_sortWaiting = false;  // a newer Sort() came while the job ran
};

}  // namespace qv

// CResultListModel: the search dialog's result list as a Qt model over ResultRows.
// Column texts are made when a cell is shown (ResultRows::ColumnText); the header shows
// the sort arrow of the current column under kSortArrowRole.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "search/ResultRows.h"
#include "search/SearchResultList.h"

namespace qv {

class CResultListModel : public QAbstractTableModel {
 public:
  explicit CResultListModel(QObject* parent = nullptr);

  const ResultRows& Rows() const { return m_rows; }
  // Appends every row of `batch` (emptied); false when memory ran out.
  bool Append(ResultRows& batch);
  void Clear();
  // Drops the rows flagged in `drop` at once; the others keep their order.
  void Drop(const std::vector<bool>& drop);
  // Sorts by `sort` (column -1: leaves the order) and shows its arrow.
  void Sort(const ResultSortState& sort);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  ResultRows m_rows;
  ResultSortState m_sort;
};

}  // namespace qv

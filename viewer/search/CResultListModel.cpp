/*
 * Serves search results as a flat table model and keeps their order in step with the chosen sort
 * column. Append, Clear and Drop change the rows, and each first calls CancelSort so a sort thread
 * never reads rows that are changing. Small lists sort at once on the list's thread. Larger ones
 * run in a SortJob whose end is posted back and checked against the job's number, so stale
 * completions are ignored. TakeOrder applies a finished order and moves persistent indexes to the
 * rows' new places.
 */
#include "viewer/search/CResultListModel.h"

#include <QIcon>
#include <new>
#include <system_error>

#include "viewer/app/QtText.h"
#include "viewer/browse/CSortHeader.h"
#include "viewer/browse/IconLists.h"
#include "viewer/browse/TypeIcons.h"

namespace qv {

// One sort on the sort thread. The thread reads the list's rows and writes only the
// job's own members; the list's thread reads them after the thread has ended.
struct CResultListModel::SortJob {
  uint64_t number = 0;
  int column = -1;
  bool ascending = true;
  std::atomic<bool> cancel{false};
  std::thread thread;
  bool ok = false;
  std::vector<uint32_t> order;
  ArrangedRows arranged;
};

CResultListModel::CResultListModel(QObject* parent) : QAbstractTableModel(parent) {}

CResultListModel::~CResultListModel() { CancelSort(); }

// Inserts all batches as one block, for example 10 existing rows plus batches of 3 and 2 giving
// rows 10..14.
bool CResultListModel::Append(std::vector<ResultRows>& batches) {
  size_t count = 0;
  for (const ResultRows& batch : batches) count += batch.Size();
  if (count == 0) return true;
  CancelSort();
  const int first = int(m_rows.Size());
  beginInsertRows({}, first, first + int(count) - 1);
  bool ok = true;
  for (ResultRows& batch : batches) {
    // After the first failed append, every later batch is cleared too, so none is half taken.
    if (!ok || !m_rows.AppendRows(batch)) {
      ok = false;
      batch.Clear();
    }
  }
  endInsertRows();
  if (!ok) {  // the rows that did get in are shown; the view learns the real count
    beginResetModel();
    endResetModel();
  }
  return ok;
}

void CResultListModel::Clear() {
  CancelSort();
  beginResetModel();
  m_rows.Clear();
  endResetModel();
}

// Entries beyond the row count are ignored, and a shorter vector leaves the trailing rows kept.
void CResultListModel::Drop(const std::vector<bool>& drop) {
  CancelSort();
  beginResetModel();
  for (size_t i = 0; i < drop.size() && i < m_rows.Size(); ++i)
    if (drop[i]) m_rows.Mark(i);
  m_rows.Compact();
  endResetModel();
}

void CResultListModel::Sort(const ResultSortState& sort) {
  m_sort = sort;
  emit headerDataChanged(Qt::Horizontal, 0, kResultColumns - 1);
  // An unsorted column or fewer than two rows needs no order; any running sort is stopped.
  if (sort.column < 0 || m_rows.Size() < 2) {
    CancelSort();
    return;
  }
  if (m_job) {  // the newest click wins: the running sort stops, this one follows
    m_job->cancel = true;
    // OnSortDone later starts a fresh job from m_sort, which by then holds the newest request.
    m_sortWaiting = true;
    return;
  }
  if (m_rows.Size() <= kSortInPlaceRows) {
    std::vector<uint32_t> order;
    if (ResultSortOrder(m_rows, sort.column, sort.ascending, &order)) TakeOrder(order, nullptr);
    return;
  }
  StartSortJob();
}

void CResultListModel::StartSortJob() {
  auto job = std::make_unique<SortJob>();
  job->number = ++m_jobs;
  job->column = m_sort.column;
  job->ascending = m_sort.ascending;
  SortJob* const run = job.get();
  try {
    // The job is owned by m_job until it is joined, so the raw pointer stays valid for the
    // thread's life.
    job->thread = std::thread([this, run] {
      run->ok = ResultSortOrder(m_rows, run->column, run->ascending, &run->order, &run->cancel) &&
                m_rows.Arrange(run->order, &run->arranged) && !run->cancel;
      const uint64_t number = run->number;
      QMetaObject::invokeMethod(
          this, [this, number] { OnSortDone(number); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {  // no thread: sorted here
    std::vector<uint32_t> order;
    if (ResultSortOrder(m_rows, m_sort.column, m_sort.ascending, &order)) TakeOrder(order, nullptr);
    return;
  }
  m_job = std::move(job);
}

void CResultListModel::OnSortDone(uint64_t number) {
  // Posted completions of reset or replaced jobs fall through here because their number no longer
  // matches.
  if (!m_job || m_job->number != number) return;  // cancelled, or taken by FinishSort
  if (m_job->thread.joinable()) m_job->thread.join();
  std::unique_ptr<SortJob> job = std::move(m_job);
  if (m_sortWaiting) {
    m_sortWaiting = false;
    StartSortJob();
    return;
  }
  if (job->ok) TakeOrder(job->order, &job->arranged);
}

void CResultListModel::FinishSort() {
  while (m_job) OnSortDone(m_job->number);
}

void CResultListModel::CancelSort() {
  m_sortWaiting = false;
  if (!m_job) return;
  m_job->cancel = true;
  // The join is what lets callers change m_rows safely right after this returns.
  if (m_job->thread.joinable()) m_job->thread.join();
  m_job.reset();
}

void CResultListModel::TakeOrder(const std::vector<uint32_t>& order, ArrangedRows* arranged) {
  std::vector<int> place;
  try {
    place.resize(order.size());
  } catch (const std::bad_alloc&) {
    return;  // the rows keep their order
  }
  // order[i] is the old row at new position i, so place maps old to new; for order {2, 0, 1},
  // place becomes {1, 2, 0}.
  for (size_t i = 0; i < order.size(); ++i) place[order[i]] = int(i);
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Uses the thread's prearranged rows when available, else permutes here.
  if (arranged == nullptr || !m_rows.Adopt(std::move(*arranged))) m_rows.Permute(order);
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& i : from)
    to.append(i.isValid() && size_t(i.row()) < place.size()
                  ? index(place[size_t(i.row())], i.column())
                  : QModelIndex());
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_rows.Size());
}

int CResultListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kResultColumns;
}

Qt::ItemFlags CResultListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return QAbstractTableModel::flags(index);
  return QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
}

QVariant CResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= m_rows.Size()) return {};
  const size_t row = size_t(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return FromAnsi(m_rows.ColumnText(row, index.column()));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(
          Qt::Alignment(ResultColumnRightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
          Qt::AlignVCenter);
    case Qt::DecorationRole: {
      // Only the name column has an icon.
      if (index.column() != kResName) return {};
      const ResultRow& r = m_rows.Row(row);
      if (r.IsVolumeReference()) {
        // A missing volume falls back to type 0.
        const ResultVolume* volume = m_rows.Volume(m_rows.Slot(row));
        return ListIcon(VolumeTypeIcon(volume ? volume->type : 0));
      }
      const TypeInfo& type = SystemTypeInfo(std::string(m_rows.Name(row)), r.IsFolder());
      // A null system icon falls back to the generic folder or file icon.
      if (!type.icon.isNull()) return type.icon;
      return ListIcon(r.IsFolder() ? kIconFolder : kIconFile);
    }
    default:
      return {};
  }
}

QVariant CResultListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return FromAnsi(ResultColumnTitle(section));
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(
        Qt::Alignment(ResultColumnRightAligned(section) ? Qt::AlignRight : Qt::AlignLeft) |
        Qt::AlignVCenter);
  // The arrow is reported only on the column currently sorted.
  if (role == kSortArrowRole && section == m_sort.column) return SortArrow(m_sort.ascending);
  return {};
}

}  // namespace qv

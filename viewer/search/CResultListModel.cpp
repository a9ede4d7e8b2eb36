#include "viewer/search/CResultListModel.h"

#include <QIcon>

#include "viewer/app/QtText.h"
#include "viewer/browse/CSortHeader.h"
#include "viewer/browse/IconLists.h"
#include "viewer/browse/TypeIcons.h"

namespace qv {

CResultListModel::CResultListModel(QObject* parent) : QAbstractTableModel(parent) {}

bool CResultListModel::Append(ResultRows& batch) {
  if (batch.Empty()) return true;
  const int first = int(m_rows.Size());
  const size_t count = batch.Size();
  beginInsertRows({}, first, first + int(count) - 1);
  const bool ok = m_rows.AppendRows(batch);
  endInsertRows();
  if (!ok) {  // the rows that did get in are shown; the view learns the real count
    beginResetModel();
    endResetModel();
  }
  return ok;
}

void CResultListModel::Clear() {
  beginResetModel();
  m_rows.Clear();
  endResetModel();
}

void CResultListModel::Drop(const std::vector<bool>& drop) {
  beginResetModel();
  for (size_t i = 0; i < drop.size() && i < m_rows.Size(); ++i)
    if (drop[i]) m_rows.Mark(i);
  m_rows.Compact();
  endResetModel();
}

void CResultListModel::Sort(const ResultSortState& sort) {
  m_sort = sort;
  if (sort.column >= 0 && m_rows.Size() > 1) {
    emit layoutAboutToBeChanged();
    SortResultRows(m_rows, sort.column, sort.ascending);
    emit layoutChanged();
  }
  emit headerDataChanged(Qt::Horizontal, 0, kResultColumns - 1);
}

int CResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_rows.Size());
}

int CResultListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kResultColumns;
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
      if (index.column() != kResName) return {};
      const ResultRow& r = m_rows.Row(row);
      if (r.IsVolumeReference()) {
        const ResultVolume* volume = m_rows.Volume(m_rows.Slot(row));
        return ListIcon(VolumeTypeIcon(volume ? volume->type : 0));
      }
      const TypeInfo& type = SystemTypeInfo(std::string(m_rows.Name(row)), r.IsFolder());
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
  if (role == kSortArrowRole && section == m_sort.column) return SortArrow(m_sort.ascending);
  return {};
}

}  // namespace qv

/*
 * Keeps the search results in memory behind one mutex that every callback and getter locks. The
 * run's callbacks append, replace or drop rows and record button, status and progress history.
 * OnRunEnded then applies the stored sort unless the run was in duplicates mode. Getters return
 * copies, so a reader on another thread holds nothing that later changes. FoundRows and TakeRows
 * are the exceptions.
 */
#include "search/SearchResultsSink.h"

namespace qv {

void CSearchResultsSink::OnRunStarted() {
  std::lock_guard guard(m_mutex);
  ++m_started;
}

void CSearchResultsSink::OnButtonText(const std::string& ansiText) {
  std::lock_guard guard(m_mutex);
  m_button = ansiText;
}

void CSearchResultsSink::OnStatus(const std::string& ansiText) {
  std::lock_guard guard(m_mutex);
  // Status texts only accumulate; OnClearResults does not clear them.
  m_status.push_back(ansiText);
}

void CSearchResultsSink::OnClearResults() {
  std::lock_guard guard(m_mutex);
  // Only the rows and the found count are reset; the sort, status, progress and run counters
  // remain.
  m_rows.Clear();
  m_found = 0;
}

bool CSearchResultsSink::OnRows(ResultRows& batch) {
  std::lock_guard guard(m_mutex);
  // AppendRows' result is passed back to the run unchanged.
  return m_rows.AppendRows(batch);
}

void CSearchResultsSink::OnFoundCount(uint32_t count) {
  std::lock_guard guard(m_mutex);
  m_found = count;
}

void CSearchResultsSink::OnProgress(int percent) {
  std::lock_guard guard(m_mutex);
  m_progress.push_back(percent);
}

const ResultRows* CSearchResultsSink::FoundRows() {
  // The rows change only through this sink's calls, which the run makes after its reads.
  return &m_rows;
}

void CSearchResultsSink::OnDropRows(const std::vector<bool>& drop) {
  std::lock_guard guard(m_mutex);
  // Drop flags past the current row count are ignored. Marking every row before the single Compact
  // keeps each index in drop pointing at the row it named on entry.
  for (size_t i = 0; i < drop.size() && i < m_rows.Size(); ++i)
    if (drop[i]) m_rows.Mark(i);
  m_rows.Compact();
}

void CSearchResultsSink::OnRunEnded(bool duplicatesMode) {
  std::lock_guard guard(m_mutex);
  ++m_ended;
  // In duplicates mode the stored sort column becomes -1, so the run's own order stays and Sort()
  // later reports no sorting.
  if (duplicatesMode)
    m_sort.column = -1;
  else
    SortResultRows(m_rows, m_sort.column, m_sort.ascending);
}

void CSearchResultsSink::SetSort(const ResultSortState& sort) {
  std::lock_guard guard(m_mutex);
  m_sort = sort;
}

ResultSortState CSearchResultsSink::Sort() const {
  std::lock_guard guard(m_mutex);
  return m_sort;
}

size_t CSearchResultsSink::Size() const {
  std::lock_guard guard(m_mutex);
  return m_rows.Size();
}

std::vector<std::string> CSearchResultsSink::ColumnTexts(int column) const {
  std::lock_guard guard(m_mutex);
  std::vector<std::string> texts;
  for (size_t i = 0; i < m_rows.Size(); ++i) texts.push_back(m_rows.ColumnText(i, column));
  return texts;
}

std::string CSearchResultsSink::ExportText() const {
  std::lock_guard guard(m_mutex);
  return ResultListText(m_rows);
}

bool CSearchResultsSink::Export(const std::string& path) const {
  std::lock_guard guard(m_mutex);
  return ExportResultList(path, m_rows);
}

void CSearchResultsSink::Write(CBufferedWriter& out) const {
  std::lock_guard guard(m_mutex);
  WriteResultList(m_rows, out);
}

uint32_t CSearchResultsSink::FoundCount() const {
  std::lock_guard guard(m_mutex);
  return m_found;
}

std::string CSearchResultsSink::ButtonText() const {
  std::lock_guard guard(m_mutex);
  return m_button;
}

std::vector<std::string> CSearchResultsSink::StatusTexts() const {
  std::lock_guard guard(m_mutex);
  return m_status;
}

std::vector<int> CSearchResultsSink::Progress() const {
  std::lock_guard guard(m_mutex);
  return m_progress;
}

int CSearchResultsSink::RunsStarted() const {
  std::lock_guard guard(m_mutex);
  return m_started;
}

int CSearchResultsSink::RunsEnded() const {
  std::lock_guard guard(m_mutex);
  return m_ended;
}

// m_found is left as it was, so FoundCount still reports the last run's count after the rows are
// taken.
ResultRows CSearchResultsSink::TakeRows() {
  std::lock_guard guard(m_mutex);
  return std::move(m_rows);
}

}  // namespace qv

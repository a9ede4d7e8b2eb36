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
  m_status.push_back(ansiText);
}

void CSearchResultsSink::OnClearResults() {
  std::lock_guard guard(m_mutex);
  m_rows.clear();
  m_found = 0;
}

void CSearchResultsSink::OnRow(std::unique_ptr<SearchResultItem> row) {
  std::lock_guard guard(m_mutex);
  if (row) m_rows.push_back(std::move(row));
}

void CSearchResultsSink::OnFoundCount(uint32_t count) {
  std::lock_guard guard(m_mutex);
  m_found = count;
}

void CSearchResultsSink::OnProgress(int percent) {
  std::lock_guard guard(m_mutex);
  m_progress.push_back(percent);
}

size_t CSearchResultsSink::RowCount() {
  std::lock_guard guard(m_mutex);
  return m_rows.size();
}

bool CSearchResultsSink::GetRow(size_t index, SearchResultItem* copy) {
  std::lock_guard guard(m_mutex);
  if (index >= m_rows.size() || copy == nullptr) return false;
  *copy = *m_rows[index];
  return true;
}

void CSearchResultsSink::OnDeleteRow(size_t index) {
  std::lock_guard guard(m_mutex);
  if (index < m_rows.size()) m_rows.erase(m_rows.begin() + long(index));
}

void CSearchResultsSink::OnRunEnded(bool duplicatesMode) {
  std::lock_guard guard(m_mutex);
  ++m_ended;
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
  return m_rows.size();
}

std::vector<std::string> CSearchResultsSink::ColumnTexts(int column) const {
  std::lock_guard guard(m_mutex);
  std::vector<std::string> texts;
  for (const auto& row : m_rows) texts.push_back(row->ColumnText(column));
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

ResultRows CSearchResultsSink::TakeRows() {
  std::lock_guard guard(m_mutex);
  return std::move(m_rows);
}

}  // namespace qv

// CSearchResultsSink: a search sink that keeps the result list in memory, as the
// search dialog's list does, for qvcat and the tests. It may be read from another
// thread while a worker fills it (every member takes its own mutex).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "search/SearchEngine.h"
#include "search/SearchResultList.h"

namespace qv {

class CSearchResultsSink : public ISearchSink {
 public:
  void OnRunStarted() override;
  void OnButtonText(const std::string& ansiText) override;
  void OnStatus(const std::string& ansiText) override;
  void OnClearResults() override;
  bool OnRows(ResultRows& batch) override;
  void OnFoundCount(uint32_t count) override;
  void OnProgress(int percent) override;
  const ResultRows* FoundRows() override;
  void OnDropRows(const std::vector<bool>& drop) override;
  void OnRunEnded(bool duplicatesMode) override;

  // The sort applied at the end of a run (column -1: none).
  void SetSort(const ResultSortState& sort);
  ResultSortState Sort() const;

  // Snapshots.
  size_t Size() const;
  std::vector<std::string> ColumnTexts(int column) const;
  std::string ExportText() const;
  bool Export(const std::string& path) const;
  // Writes the list as exported to `out`.
  void Write(CBufferedWriter& out) const;
  uint32_t FoundCount() const;
  std::string ButtonText() const;
  std::vector<std::string> StatusTexts() const;
  std::vector<int> Progress() const;
  int RunsStarted() const;
  int RunsEnded() const;
  // Rows are handed over whole (the sink keeps none afterwards).
  ResultRows TakeRows();

 private:
  mutable std::mutex m_mutex;
  ResultRows m_rows;
  ResultSortState m_sort;
  uint32_t m_found = 0;
  std::string m_button;
  std::vector<std::string> m_status;
  std::vector<int> m_progress;
  int m_started = 0;
  int m_ended = 0;
};

}  // namespace qv

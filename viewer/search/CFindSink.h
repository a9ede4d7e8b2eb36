// CFindSink: the search dialog's side of a run. The worker's notifications are queued
// under the sink's own mutex and never touch a widget; the dialog's timer takes them
// (Take) and applies them to the list in one batch. The list's rows are read by the
// worker only through RowCount/GetRow (find in already found), under the same mutex
// the dialog holds while it changes them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "search/ResultRows.h"
#include "search/SearchEngine.h"

namespace qv {

// What the worker said since the dialog last looked.
struct FindUpdates {
  bool clear = false;
  ResultRows rows;
  bool haveCount = false;
  uint32_t count = 0;
  bool haveStatus = false;
  std::string status;
  bool haveProgress = false;
  int progress = 0;
  bool haveButton = false;
  std::string button;
  bool haveDrop = false;
  std::vector<bool> drop;
  bool started = false;
  bool ended = false;
  bool duplicatesMode = false;
};

class CFindSink : public ISearchSink {
 public:
  // The list's rows (owned by the dialog's model).
  explicit CFindSink(const ResultRows* list) : m_list(list) {}

  void OnRunStarted() override;
  void OnButtonText(const std::string& ansiText) override;
  void OnStatus(const std::string& ansiText) override;
  void OnClearResults() override;
  bool OnRows(ResultRows& batch) override;
  void OnFoundCount(uint32_t count) override;
  void OnProgress(int percent) override;
  size_t RowCount() override;
  bool GetRow(size_t index, CFileItem* item, EntryKind* kind, uint32_t* slot) override;
  void OnDropRows(const std::vector<bool>& drop) override;
  void OnRunEnded(bool duplicatesMode) override;

  // Hands the queued notifications to `apply` (the dialog thread) and starts a new
  // queue. The mutex stays held while `apply` runs, so the worker never reads rows
  // that the dialog is changing.
  template <typename Fn>
  void Take(Fn&& apply) {
    std::lock_guard guard(m_mutex);
    FindUpdates updates = std::move(m_queued);
    m_queued = FindUpdates();
    apply(updates);
  }

 private:
  std::mutex m_mutex;
  const ResultRows* m_list;
  FindUpdates m_queued;
};

}  // namespace qv

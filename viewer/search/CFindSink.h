// CFindSink: the search dialog's side of a run. The worker's notifications are queued
// under the sink's own mutex and never touch a widget; the dialog's timer takes them
// (Take) and applies them to the list in one go, the mutex released meanwhile. Batches of
// rows are queued whole (moved, not copied). The worker reads the list's rows only in
// find in already found, where the dialog leaves them alone until the run's drop.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "search/ResultRows.h"
#include "search/SearchEngine.h"

namespace qv {

// What the worker said since the dialog last looked.
struct FindUpdates {
  bool clear = false;
  std::vector<ResultRows> batches;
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
  const ResultRows* FoundRows() override;
  void OnDropRows(const std::vector<bool>& drop) override;
  void OnRunEnded(bool duplicatesMode) override;

  // Batches the list has taken the rows of (emptied, their memory kept): the next ones
  // are filled in them, so the worker writes its texts to memory it has written before
  // rather than to fresh pages. A few are kept; `batches` is left empty.
  void ReturnBatches(std::vector<ResultRows>& batches);

  // Called (on the worker's thread) when the run's end step is queued: the dialog
  // posts itself a drain. Set before any run.
  void SetOnEnded(std::function<void()> onEnded) { m_onEnded = std::move(onEnded); }

  // Test hook: with `hold`, the run waits after handing over its first rows until
  // Release() (or the hook is switched off), so a test sees a run that is surely going.
  void HoldAfterFirstRows(bool hold);
  void Release() { HoldAfterFirstRows(false); }

  // Hands the queued notifications to `apply` (the dialog thread) and starts a new
  // queue; the worker goes on queueing while `apply` runs.
  template <typename Fn>
  void Take(Fn&& apply) {
    FindUpdates updates;
    {
      std::lock_guard guard(m_mutex);
      std::swap(updates, m_queued);
    }
    apply(updates);
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_hold = false;
  std::function<void()> m_onEnded;
  const ResultRows* m_list;
  FindUpdates m_queued;
  std::vector<ResultRows> m_spare;  // emptied batches for the worker to fill again
  static constexpr size_t kSpareBatches = 16;
};

}  // namespace qv

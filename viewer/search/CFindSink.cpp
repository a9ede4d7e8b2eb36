/*
 * Collects a search worker's notifications in one queued record, guarded by the sink's mutex, so
 * the dialog thread can later take and apply them all at once. Each notifier overwrites its slot
 * in the queue, so only the latest status, button text, count, progress or drop set survives until
 * Take. Row batches are swapped out of the worker's hands, and the worker refills emptied batches
 * the dialog returns through ReturnBatches. The test hold and the end callback are the only points
 * where the worker's thread waits or calls out.
 */
#include "viewer/search/CFindSink.h"

#include <new>

namespace qv {

void CFindSink::OnRunStarted() {
  std::lock_guard guard(m_mutex);
  m_queued.started = true;
}

void CFindSink::OnButtonText(const std::string& ansiText) {
  std::lock_guard guard(m_mutex);
  m_queued.haveButton = true;
  m_queued.button = ansiText;
}

void CFindSink::OnStatus(const std::string& ansiText) {
  std::lock_guard guard(m_mutex);
  m_queued.haveStatus = true;
  m_queued.status = ansiText;
}

// Batches queued before the clear are discarded with it, and the count is queued as 0, so the
// dialog never appends rows from before the clear.
void CFindSink::OnClearResults() {
  std::lock_guard guard(m_mutex);
  m_queued.clear = true;
  m_queued.batches.clear();
  m_queued.haveCount = true;
  m_queued.count = 0;
}

// Returns false only when the queue cannot grow. Otherwise it may block while the test hold is on;
// the unique_lock is needed for the wait.
bool CFindSink::OnRows(ResultRows& batch) {
  // The batch is taken whole; the run goes on with an empty one of the same setting, one
  // the list has emptied when there is one.
  ResultRows taken;
  std::unique_lock lock(m_mutex);
  if (!m_spare.empty()) {
    taken = std::move(m_spare.back());
    m_spare.pop_back();
  }
  taken.SetShow(batch.Show());
  std::swap(taken, batch);
  try {
    m_queued.batches.push_back(std::move(taken));
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_released.wait(lock, [this] { return !m_hold; });
  return true;
}

// Keeps at most kSpareBatches empty batches and skips non-empty ones.
void CFindSink::ReturnBatches(std::vector<ResultRows>& batches) {
  {
    std::lock_guard guard(m_mutex);
    for (ResultRows& batch : batches) {
      if (m_spare.size() >= kSpareBatches) break;
      if (!batch.Empty()) continue;
      try {
        m_spare.push_back(std::move(batch));
      } catch (const std::bad_alloc&) {
        break;
      }
    }
  }
  batches.clear();  // the rest are freed here, outside the lock
}

void CFindSink::HoldAfterFirstRows(bool hold) {
  {
    std::lock_guard guard(m_mutex);
    m_hold = hold;
  }
  // Notified after the lock is released, so woken workers do not at once block on it again.
  if (!hold) m_released.notify_all();
}

void CFindSink::OnFoundCount(uint32_t count) {
  std::lock_guard guard(m_mutex);
  m_queued.haveCount = true;
  m_queued.count = count;
}

void CFindSink::OnProgress(int percent) {
  std::lock_guard guard(m_mutex);
  m_queued.haveProgress = true;
  m_queued.progress = percent;
}

const ResultRows* CFindSink::FoundRows() { return m_list; }

void CFindSink::OnDropRows(const std::vector<bool>& drop) {
  std::lock_guard guard(m_mutex);
  m_queued.haveDrop = true;
  m_queued.drop = drop;
}

void CFindSink::OnRunEnded(bool duplicatesMode) {
  {
    std::lock_guard guard(m_mutex);
    m_queued.ended = true;
    m_queued.duplicatesMode = duplicatesMode;
  }
  // Invoked outside the lock, so a callback that reaches back into the sink does not block on the
  // sink's own mutex.
  if (m_onEnded) m_onEnded();
}

}  // namespace qv

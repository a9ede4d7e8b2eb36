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

void CFindSink::OnClearResults() {
  std::lock_guard guard(m_mutex);
  m_queued.clear = true;
  m_queued.batches.clear();
  m_queued.haveCount = true;
  m_queued.count = 0;
}

bool CFindSink::OnRows(ResultRows& batch) {
  // The batch is taken whole; the run goes on with an empty one of the same setting.
  ResultRows taken;
  taken.SetShow(batch.Show());
  std::swap(taken, batch);
  std::unique_lock lock(m_mutex);
  try {
    m_queued.batches.push_back(std::move(taken));
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_released.wait(lock, [this] { return !m_hold; });
  return true;
}

void CFindSink::HoldAfterFirstRows(bool hold) {
  {
    std::lock_guard guard(m_mutex);
    m_hold = hold;
  }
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
  if (m_onEnded) m_onEnded();
}

}  // namespace qv

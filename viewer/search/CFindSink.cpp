#include "viewer/search/CFindSink.h"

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
  m_queued.rows.Clear();
  m_queued.haveCount = true;
  m_queued.count = 0;
}

bool CFindSink::OnRows(ResultRows& batch) {
  std::lock_guard guard(m_mutex);
  return m_queued.rows.AppendRows(batch);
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

size_t CFindSink::RowCount() {
  std::lock_guard guard(m_mutex);
  return m_list->Size();
}

bool CFindSink::GetRow(size_t index, CFileItem* item, EntryKind* kind, uint32_t* slot) {
  std::lock_guard guard(m_mutex);
  if (index >= m_list->Size()) return false;
  *item = m_list->Item(index);
  *kind = m_list->Row(index).kind;
  *slot = m_list->Slot(index);
  return true;
}

void CFindSink::OnDropRows(const std::vector<bool>& drop) {
  std::lock_guard guard(m_mutex);
  m_queued.haveDrop = true;
  m_queued.drop = drop;
}

void CFindSink::OnRunEnded(bool duplicatesMode) {
  std::lock_guard guard(m_mutex);
  m_queued.ended = true;
  m_queued.duplicatesMode = duplicatesMode;
}

}  // namespace qv

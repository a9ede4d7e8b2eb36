// CFairLock: the lock of an open catalogue's one file position, shared by the window's
// thread and a worker (search, statistics).
//
// A ticket lock: whoever asks first gets the lock first, so a worker that releases and
// takes it again between two items lets a waiting reader in at once instead of taking
// it back before the reader wakes. The thread that holds the lock may take it again
// (a message box shown while reading paints views that read too); it is released when
// every lock() has its unlock(). Meets Lockable, so std::lock_guard and
// std::unique_lock work with it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qv {

class CFairLock {
 public:
  void lock() {
    std::unique_lock guard(m_mutex);
    if (m_depth > 0 && m_owner == std::this_thread::get_id()) {
      ++m_depth;
      return;
    }
    const uint64_t ticket = m_next++;
    if (m_serving != ticket) {
      m_waiting.fetch_add(1, std::memory_order_relaxed);
      m_turn.wait(guard, [&] { return m_serving == ticket; });
      m_waiting.fetch_sub(1, std::memory_order_relaxed);
    }
    m_owner = std::this_thread::get_id();
    m_depth = 1;
  }

  bool try_lock() {
    std::lock_guard guard(m_mutex);
    if (m_depth > 0 && m_owner == std::this_thread::get_id()) {
      ++m_depth;
      return true;
    }
    if (m_next != m_serving) return false;  // held, or promised to a waiter
    ++m_next;
    m_owner = std::this_thread::get_id();
    m_depth = 1;
    return true;
  }

  void unlock() {
    std::lock_guard guard(m_mutex);
    if (--m_depth > 0) return;
    m_owner = {};
    ++m_serving;
    if (m_next != m_serving) m_turn.notify_all();  // a waiter holds the next ticket
  }

  // True while another thread waits for the lock (for tests and progress texts).
  bool HasWaiters() const {
    std::lock_guard guard(m_mutex);
    return m_next - m_serving > (m_depth > 0 ? 1u : 0u);
  }

  // The holder's cheap question between two items, without the mutex: has a thread
  // drawn a ticket and gone to wait? A waiter that is still drawing its ticket is seen
  // at the next question. Releasing and retaking is only worth it when this says yes.
  bool WaitersPending() const { return m_waiting.load(std::memory_order_relaxed) != 0; }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_turn;
  uint64_t m_next = 0;     // the ticket the next lock() draws
  uint64_t m_serving = 0;  // the ticket that holds (or may take) the lock
  std::thread::id m_owner;
  int m_depth = 0;
  std::atomic<uint32_t> m_waiting{0};  // threads inside lock() waiting for their turn
};

}  // namespace qv

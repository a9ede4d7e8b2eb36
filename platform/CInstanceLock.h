// Named locks, the stand-in for named mutexes: a lock file "<base folder><name>" held
// with flock. The viewer's first-instance lock is "QVPViewMutex" in the base of the
// temporary folders; the installer asks whether "QVPMutex" is held before it replaces
// the product's files. A lock dies with its process, so a crash leaves none behind.
#pragma once

#include <string>

namespace qv {

class CInstanceLock {
 public:
  CInstanceLock() = default;
  ~CInstanceLock() { Release(); }
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;

  // True when this process now holds the lock `name` (no other process held it).
  bool TryAcquire(const std::string& baseFolder, const std::string& name);
  void Release();
  bool Held() const { return m_fd >= 0; }

  // True when another process holds the lock `name` (what opening a named mutex told).
  static bool IsHeldElsewhere(const std::string& baseFolder, const std::string& name);

 private:
  int m_fd = -1;
};

}  // namespace qv

// The first-instance lock: a lock file "QVPViewMutex" in the base of the temporary
// folders. The process that holds it is the first instance, which alone removes the
// temporary folders of earlier runs. Held until the object is destroyed.
#pragma once

#include <string>

namespace qv {

class CInstanceLock {
 public:
  CInstanceLock() = default;
  ~CInstanceLock() { Release(); }
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;

  // True when this process became the first instance.
  bool TryAcquire(const std::string& baseFolder);
  void Release();
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace qv

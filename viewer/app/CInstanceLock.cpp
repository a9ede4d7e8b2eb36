/*
 * Holds an exclusive non-blocking flock on a lock file, and the open descriptor in m_fd keeps the
 * lock until Release closes it.
 */
#include "viewer/app/CInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv {

bool CInstanceLock::TryAcquire(const std::string& baseFolder) {
  Release();
  // baseFolder is joined without a separator, so it must already end with one.
  const std::string path = baseFolder + "QVPViewMutex";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void CInstanceLock::Release() {
  if (m_fd < 0) return;
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  m_fd = -1;
}

}  // namespace qv

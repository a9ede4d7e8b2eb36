/*
 * Named locks held as exclusive flock locks on files beneath a base folder: the open descriptor is
 * the lock, and it stays held until Release unlocks and closes it.
 */
#include "platform/CInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv {

bool CInstanceLock::TryAcquire(const std::string& baseFolder, const std::string& name) {
  Release();
  const std::string path = baseFolder + name;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // LOCK_NB makes a lock held by someone else fail at once instead of waiting.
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

bool CInstanceLock::IsHeldElsewhere(const std::string& baseFolder, const std::string& name) {
  // Opening only: a missing file means nobody ever took the lock, and no file is made.
  const std::string path = baseFolder + name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared probe fails only while some exclusive lock is held.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

}  // namespace qv

/*
 * Serialises changes to a catalogue through an exclusive, non-blocking flock on a hidden lock file
 * next to it. Acquire retries when the file it locked was unlinked by the previous holder, and
 * Release unlinks before closing so waiting lockers notice the swap.
 */
#include "scanner/CatalogueLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

// Example: "/data/disks.qvd" gives "/data/.disks.qvd.lock", and "disks.qvd" gives
// ".disks.qvd.lock".
std::string CCatalogueLock::LockPathOf(const std::string& catalogue) {
  const size_t slash = catalogue.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : catalogue.substr(0, slash + 1);
  return folder + "." + catalogue.substr(slash == std::string::npos ? 0 : slash + 1) + ".lock";
}

bool CCatalogueLock::Acquire(const std::string& catalogue, std::string* error) {
  Release();
  const std::string path = LockPathOf(catalogue);
  // A few rounds are enough: each lost round means another program released the lock.
  for (int round = 0; round < 100; ++round) {
    // O_NOFOLLOW refuses a symbolic link planted at the lock path.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      *error = "cannot make the lock file " + path + ": " + std::strerror(errno);
      return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int why = errno;
      close(fd);
      *error = why == EWOULDBLOCK ? "another program is changing " + catalogue + " (" + path +
                                        " is locked); try again when it has finished"
                                  : "cannot lock " + path + ": " + std::strerror(why);
      return false;
    }
    struct stat held {
    }, named{};
    // Holding the lock counts only if the path still names the very file locked; otherwise a
    // holder removed it after it was opened.
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      m_fd = fd;
      m_path = path;
      return true;
    }
    close(fd);  // removed by its holder meanwhile: lock the new one
  }
  *error = "cannot lock " + path + ": it keeps changing";
  return false;
}

void CCatalogueLock::Release() {
  if (m_fd < 0) return;
  // Unlinking while the lock is still held keeps a waiter that opened this file from believing it
  // owns the lock.
  unlink(m_path.c_str());
  close(m_fd);
  m_fd = -1;
}

}  // namespace qv

// CCatalogueLock: one program at a time changes a catalogue.
//
// The lock is an exclusive flock on a small file beside the catalogue
// (".NAME.lock"), taken before the catalogue is read and held until the new one has
// been renamed into place, so that two scans cannot both read the old catalogue and
// the later rename lose the other's volume. The lock file is removed on release; a
// locker that opened it just before it was removed sees that the path no longer
// names its file and opens it afresh.
#pragma once

#include <string>

namespace qv {

class CCatalogueLock {
 public:
  CCatalogueLock() = default;
  ~CCatalogueLock() { Release(); }
  CCatalogueLock(const CCatalogueLock&) = delete;
  CCatalogueLock& operator=(const CCatalogueLock&) = delete;

  // Takes the lock of `catalogue` without waiting. False with `error` when another
  // program holds it or the lock file cannot be made.
  bool Acquire(const std::string& catalogue, std::string* error);
  void Release();

  static std::string LockPathOf(const std::string& catalogue);

 private:
  int m_fd = -1;
  std::string m_path;
};

}  // namespace qv

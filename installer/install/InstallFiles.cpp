/*
 * Implements the installer's path and file primitives with POSIX calls. The lexical checks reject
 * empty, "." and ".." components. Folder creation works level by level and undoes its own levels
 * on failure. CReplaceFile writes into a mkstemp file beside the target and renames it into place;
 * it expects Open, then Write calls, then Commit or Abandon, and Write and Commit ask onWriteError
 * whether to retry.
 */
#include "installer/install/InstallFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace qv {
namespace {

// Splits at every slash, including the empty parts before a leading slash and after a trailing
// one; `start <= size` lets the last part run even when empty. Example: "a/../b" yields "a", "..",
// "b" and returns true.
bool HasDotComponent(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "." || part == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool CreateFolderLevels(const std::string& path, std::vector<std::string>* created) {
  // Relative paths, empty components and dot components are refused before anything touches the
  // disk.
  if (path.empty() || path[0] != '/' || path.find("//") != std::string::npos ||
      HasDotComponent(path)) {
    return false;
  }
  std::vector<std::string> made;
  bool ok = true;
  // pos starts at 1 to skip the leading slash; each round checks the prefix up to the next slash.
  // Example: "/a/b" checks "/a", then "/a/b".
  size_t pos = 1;
  while (ok && pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string level = path.substr(0, end);
    pos = end + 1;
    struct stat st {};
    // An existing level is accepted only if it is a folder, and it is not recorded, so the
    // rollback removes only levels this call made.
    if (::stat(level.c_str(), &st) == 0) {
      ok = S_ISDIR(st.st_mode);
    } else if (::mkdir(level.c_str(), 0755) == 0) {
      made.push_back(level);
    } else {
      ok = false;
    }
  }
  if (!ok) {
    // Reverse order removes the deepest new level first, because rmdir needs an empty folder.
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
    return false;
  }
  // The caller's list is extended only on success, so it never holds levels that were rolled back.
  if (created) created->insert(created->end(), made.begin(), made.end());
  return true;
}

bool IsSafeRelativeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find("//") != std::string::npos) return false;
  return !HasDotComponent(name);
}

bool IsInside(const std::string& path, const std::string& root) {
  // root must end in "/", so that "/opt/ab" is not taken as inside "/opt/a". path must be strictly
  // longer, so the root itself is not inside.
  if (root.empty() || root.back() != '/' || HasDotComponent(path)) return false;
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0;
}

std::string CanonicalFolder(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return {};
  std::string result = buffer;
  // realpath yields "/" for the root folder, and the check keeps it from being doubled.
  if (result.back() != '/') result += '/';
  return result;
}

std::string CanonicalFile(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return {};
  return buffer;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LastComponent(const std::string& path) {
  const std::string trimmed = WithoutSlash(path);
  const size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool CReplaceFile::Open() {
  // Reopening discards any earlier temporary file first.
  Abandon();
  // The temporary file sits in the target's folder, so the final rename stays within one
  // filesystem; mkstemp fills in the XXXXXX in place, hence the writable m_temp.
  m_temp = FolderOf(target) + ".qvinst-XXXXXX";
  m_fd = ::mkstemp(m_temp.data());
  if (m_fd < 0) {
    m_temp.clear();
    return false;
  }
  m_written = 0;
  return true;
}

bool CReplaceFile::Write(const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    // Writes at the absolute offset m_written + done, so a retried write continues exactly where
    // the last one stopped.
    const ssize_t n = ::pwrite(m_fd, p + done, size - done, off_t(m_written + done));
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    // An interrupted call is retried without asking. A zero-byte or failed write asks
    // onWriteError, and with no handler it gives up.
    if (n < 0 && errno == EINTR) continue;
    if (!onWriteError || !onWriteError()) return false;
  }
  // m_written grows only after the whole block is written; Commit truncates the file to this
  // length.
  m_written += size;
  return true;
}

bool CReplaceFile::Commit() {
  if (m_fd < 0) return false;
  // The file is truncated to m_written and given its mode before it becomes visible under the
  // target's name.
  bool ok = ::ftruncate(m_fd, off_t(m_written)) == 0 && ::fchmod(m_fd, mode) == 0;
  if (ok && times) {
    const struct timespec both[2] = {times->st_atim, times->st_mtim};
    ok = ::futimens(m_fd, both) == 0;
  }
  // close is evaluated first, so the descriptor is closed even when an earlier step failed.
  ok = ::close(m_fd) == 0 && ok;
  m_fd = -1;
  if (!ok) {
    Abandon();
    return false;
  }
  // Each failed rename asks onWriteError for another attempt; giving up deletes the temporary
  // file.
  while (::rename(m_temp.c_str(), target.c_str()) != 0) {
    if (!onWriteError || !onWriteError()) {
      Abandon();
      return false;
    }
  }
  // An empty m_temp marks the file as committed, so the destructor's Abandon unlinks nothing.
  m_temp.clear();
  return true;
}

void CReplaceFile::Abandon() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
}

}  // namespace qv

namespace qv {

bool ReplaceWithLink(const std::string& link, const std::string& target) {
  const std::string temp = link + ".qvinst-link";
  ::unlink(temp.c_str());
  if (::symlink(target.c_str(), temp.c_str()) != 0) return false;
  // rename puts the new link over the old name in one step.
  if (::rename(temp.c_str(), link.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace qv

/*
 * Writes a file through a temporary file beside it, which is flushed and then renamed over the
 * target. The temporary file's path is kept in a global so that a signal handler can remove it if
 * the process is stopped mid-write. RemoveTemporaryFileOnSignals installs that handler.
 * ReplaceFileAtomically sets the flag while its temporary file exists and clears it once the file
 * is renamed or removed.
 */
#include "scanner/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace qv {
namespace {

// The temporary file being written, for the signal handler (async-signal-safe access
// only: a fixed buffer and a flag).
char g_tempPath[4096];
volatile sig_atomic_t g_tempActive = 0;

// Removes the temporary file, restores the default action and raises the signal again, so the
// process ends by that signal as it would have without the handler.
void OnSignal(int signal) {
  if (g_tempActive) unlink(g_tempPath);
  std::signal(signal, SIG_DFL);
  raise(signal);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string* error) {
  std::string temp = path + ".XXXXXX";
  // The path and its terminating null must fit the handler's fixed buffer.
  if (temp.size() >= sizeof g_tempPath) {
    *error = "path too long";
    return false;
  }
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = std::string("cannot create a temporary file beside it: ") + std::strerror(errno);
    return false;
  }
  std::memcpy(g_tempPath, temp.c_str(), temp.size() + 1);
  g_tempActive = 1;

  struct stat old {};
  mode_t mode = 0;
  if (stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0644 & ~mask;
  }
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  // Saved before close or unlink can overwrite errno, so the reported reason is that of the first
  // step that failed.
  int savedErrno = errno;
  if (close(fd) != 0 && ok) ok = false, savedErrno = errno;
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false, savedErrno = errno;
  if (!ok) {
    unlink(temp.c_str());
    g_tempActive = 0;
    *error = std::strerror(savedErrno);
    return false;
  }
  g_tempActive = 0;
  // The rename itself is made durable by flushing the folder.
  const int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

void RemoveTemporaryFileOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace qv

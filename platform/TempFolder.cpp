/*
 * Picks and creates a per-process folder named "QV" plus six hex digits under the base folder,
 * optionally deleting earlier runs' folders first, and removes whole trees without following
 * links. A mutex guards the chosen folder string. InitTempFolder fills it, GetTempFolder rechecks
 * it and reinitialises when it can no longer be entered, and RemoveTempFolder deletes the folder
 * and clears the string. Tree removal opens each directory as a descriptor and deletes entries
 * relative to it. SafeFileName turns any name into one path component.
 */
#include "platform/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/Files.h"

namespace qv {
namespace {

// The largest number that fits the %06lx name, 0xFFFFFF; both loops in InitTempFolder stop there.
constexpr unsigned long kMaxTempFolders = 16777215;  // six hexadecimal digits
// Recursion limit for EmptyFolder; a deeper tree makes removal fail instead of recursing further.
constexpr int kMaxTreeDepth = 256;
constexpr size_t kMaxFileName = 255;
constexpr size_t kMaxKeptExtension = 16;

std::mutex g_mutex;
// Read and written only while g_mutex is held.
std::string g_folder;  // with a trailing '/'; empty until chosen

// For base "/tmp/" and n = 26 this gives "/tmp/QV00001a.tmp".
std::string FolderName(const std::string& base, unsigned long n) {
  char name[32];
  std::snprintf(name, sizeof name, "QV%06lx.tmp", n);
  return base + name;
}

// True only for an existing directory the process may both create files in and enter. An empty
// string, as after RemoveTempFolder, never qualifies, so callers choose again.
bool CanEnter(const std::string& folder) {
  struct stat st {};
  return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Removes every entry of the open folder `dirFd`, then nothing else; links are removed,
// never followed.
bool EmptyFolder(int dirFd, int depth) {
  if (depth > kMaxTreeDepth) return false;
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
  // listed and dirFd stays open for the *at calls below.
  const int listFd = ::dup(dirFd);
  if (listFd < 0) return false;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return false;
  }
  // Names are collected and the stream closed before anything is removed, so deletions do not
  // disturb the listing.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  bool ok = true;
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry that vanished since the listing counts as removed; any other failure makes the
      // result false, but the remaining entries are still tried.
      ok = ok && errno == ENOENT;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW refuses a directory that was swapped for a link after fstatat, so recursion
      // stays inside the tree.
      const int sub = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        ok = false;
        continue;
      }
      const bool emptied = EmptyFolder(sub, depth + 1);
      ::close(sub);
      // The subfolder is removed only when it was emptied; ok comes last so earlier failures stick
      // while later entries are still processed.
      ok = emptied && ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 && ok;
    } else {
      ok = ::unlinkat(dirFd, name.c_str(), 0) == 0 && ok;
    }
  }
  return ok;
}

// Strips trailing slashes but keeps a lone "/": "/tmp/x//" becomes "/tmp/x".
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string TempBase() {
  const char* env = std::getenv("TMPDIR");
  // Only an absolute TMPDIR is used; an unset, empty or relative value falls back to /tmp, so base
  // is never empty below.
  std::string base = (env != nullptr && *env == '/') ? env : "/tmp";
  if (base.back() != '/') base += '/';
  return base;
}

bool RemoveTree(const std::string& pathIn) {
  const std::string path = WithoutSlash(pathIn);
  if (path.empty()) return false;
  struct stat st {};
  // lstat looks at a link itself; a path that does not exist counts as removed.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  // Files and links, even links to folders, are unlinked and never followed.
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool emptied = EmptyFolder(fd, 0);
  ::close(fd);
  return emptied && ::rmdir(path.c_str()) == 0;
}

bool InitTempFolder(bool cleanUp) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // A folder that is still usable is kept, so repeated calls do not create new ones.
  if (CanEnter(g_folder)) return true;
  const std::string base = TempBase();
  if (cleanUp) {
    // Folders of earlier runs; the first that is missing or cannot be deleted ends it.
    for (unsigned long n = 0; n < kMaxTempFolders; ++n) {
      const std::string folder = FolderName(base, n);
      struct stat st {};
      if (::lstat(folder.c_str(), &st) != 0 || !RemoveTree(folder)) break;
    }
  }
  for (unsigned long n = 0; n < kMaxTempFolders; ++n) {
    const std::string folder = FolderName(base, n);
    // mkdir either creates the name or fails, so two processes racing for one number end up with
    // different folders: the loser sees EEXIST and tries the next.
    if (::mkdir(folder.c_str(), 0700) == 0) {
      g_folder = folder + "/";
      return true;
    }
    // A full or read-only disk fails for every name alike.
    if (errno != EEXIST) break;
  }
  // Empty after failure, so CanEnter fails and a later GetTempFolder tries again.
  g_folder.clear();
  return false;
}

std::string GetTempFolder() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (CanEnter(g_folder)) return g_folder;
  }
  // The lock is released first because InitTempFolder takes the same non-recursive mutex.
  if (!InitTempFolder(false)) return std::string();
  std::lock_guard<std::mutex> lock(g_mutex);
  // Read again under the lock, since another thread may have changed the folder in between.
  return g_folder;
}

void RemoveTempFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The result is ignored; the string is cleared even when deletion fails, so the next
  // GetTempFolder picks a fresh folder.
  if (!g_folder.empty()) RemoveTree(g_folder);
  g_folder.clear();
}

std::string SafeFileName(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    const uint8_t b = uint8_t(c);
    // Works byte by byte; bytes of 0x80 and above, as in UTF-8 sequences, pass unchanged.
    if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) c = '_';
  }
  // Empty input also lands here, because find_first_not_of on an empty string gives npos.
  if (out.find_first_not_of('.') == std::string::npos) return "_";
  if (out.size() > kMaxFileName) {
    // Keep a short extension, so that the truncated name still opens with its program.
    const std::string extension(DottedExtension(out));
    const size_t extLen = extension.size();
    // Example: a 300-byte name whose extension text is 4 bytes keeps its first 251 bytes plus
    // those 4, 255 in all. An extension of one byte or less, or longer than 16, is simply cut off
    // with the rest.
    if (extLen > 1 && extLen <= kMaxKeptExtension) {
      out = out.substr(0, kMaxFileName - extLen) + extension;
    } else {
      out.resize(kMaxFileName);
    }
  }
  return out;
}

}  // namespace qv

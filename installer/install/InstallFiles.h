// File and folder primitives of the installer: folder levels, lexical path checks and
// whole-file replacement (a temporary file beside the target, then rename), so that a
// running program that maps the old file keeps it and a failure leaves no half-written
// file under the target's name.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Creates `path` (absolute) level by level. Every level made is appended to *created.
// False when a level cannot be made or is not a folder, or the path holds an empty
// component ("//"); the levels made by this call are then removed again.
bool CreateFolderLevels(const std::string& path, std::vector<std::string>* created);

// A relative name that stays below its folder: not empty, not absolute, no empty, "."
// or ".." component.
bool IsSafeRelativeName(const std::string& name);

// True when `path` lies inside `root` (a folder ending with "/"), compared lexically; a
// path holding "." or ".." components is never inside anything.
bool IsInside(const std::string& path, const std::string& root);

// The canonical form of an existing folder with a trailing "/"; "" when it cannot be
// resolved.
std::string CanonicalFolder(const std::string& path);
// The canonical path of an existing file; "" when it cannot be resolved.
std::string CanonicalFile(const std::string& path);

// "a/b/c" -> "a/b/"; "c" -> "".
std::string FolderOf(const std::string& path);
// "a/b/c" -> "c"; a trailing "/" is ignored.
std::string LastComponent(const std::string& path);
// Without a trailing "/" (the root "/" stays).
std::string WithoutSlash(std::string path);

// Writes a new file `target` whose content comes from `produce` (called with a writer;
// returns false to give up), with mode `mode` and, when set, the times of `times`. The
// bytes go to a temporary file beside the target, which is renamed over it at the end.
// `onWriteError` is asked after a failing write or rename: true retries, false gives up.
struct CReplaceFile {
  explicit CReplaceFile(std::string path) : target(std::move(path)) {}
  CReplaceFile(const CReplaceFile&) = delete;
  CReplaceFile& operator=(const CReplaceFile&) = delete;

  std::string target;
  mode_t mode = 0644;
  const struct stat* times = nullptr;
  std::function<bool()> onWriteError;

  // Opens the temporary file. False when it cannot be created.
  bool Open();
  // Writes all bytes, asking onWriteError while the write fails.
  bool Write(const void* data, size_t size);
  // Sets mode and times and renames the file over the target.
  bool Commit();
  // Deletes the temporary file (also done by the destructor when not committed).
  void Abandon();
  ~CReplaceFile() { Abandon(); }

 private:
  int m_fd = -1;
  std::string m_temp;
  uint64_t m_written = 0;
};

}  // namespace qv

namespace qv {

// Makes `link` a symbolic link to `target`, replacing a link of that name.
bool ReplaceWithLink(const std::string& link, const std::string& target);

}  // namespace qv

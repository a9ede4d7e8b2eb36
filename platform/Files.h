// Small rules about files and file names that every layer shares: writing a whole
// buffer to a descriptor, telling whether two paths name one file, and the
// extension of a name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// Writes all `size` bytes to `fd`, retrying after a signal (EINTR) and after short
// writes; false on any other failure. The descriptor stays open.
bool WriteAll(int fd, const void* data, size_t size);
inline bool WriteAll(int fd, std::string_view data) { return WriteAll(fd, data.data(), data.size()); }

// True when both paths name the same file: the same device and inode when both exist,
// else the same normalised absolute path (a target that does not exist yet).
bool SameFilePath(const std::string& a, const std::string& b);

// The extension of a file name from its last dot, dot included: "a.b.txt" gives ".txt",
// "a." gives ".", a name without a dot gives "". Folder parts are not looked at.
std::string_view DottedExtension(std::string_view name);
// The same without the dot: "txt".
inline std::string_view Extension(std::string_view name) {
  const std::string_view dotted = DottedExtension(name);
  return dotted.empty() ? dotted : dotted.substr(1);
}

}  // namespace qv

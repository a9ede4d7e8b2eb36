/*
 * Writes a whole buffer to a descriptor, tells whether two paths name one file, and finds a name's
 * dotted extension. SameFilePath compares device and inode when both paths stat, else normalised
 * absolute paths.
 */
#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace qv {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure, so the loop cannot spin forever on a descriptor that
    // accepts nothing.
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool SameFilePath(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // Reached when either path fails to stat. Any filesystem error here makes the result false.
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
  return !ea && !eb && ca == cb;
}

std::string_view DottedExtension(std::string_view name) {
  // The whole name is searched, so a dot in a folder part counts: "dir.x/file" gives ".x/file".
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

}  // namespace qv

/*
 * Copies the thumbnail byte range of an item's description block from the catalogue into a new
 * file in 64 KiB chunks. CPositionKeeper puts the catalogue position back on every return.
 */
#include "export/ThumbnailCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CFileItem.h"
#include "catalogue/DescriptionBlock.h"
#include "catalogue/Thumbnail.h"
#include "platform/Files.h"

namespace qv {
namespace {

constexpr size_t kCopyChunk = 64 * 1024;

}  // namespace

bool CopyThumbnailJpeg(CCatalogueFile& file, const CFileItem& item, const std::string& path) {
  CPositionKeeper keep(file);
  int64_t from = 0, to = 0;
  if (item.IsFolderRow() || !item.HasDescription() ||
      !ThumbnailRange(file, item.m_descriptionPos, item.m_descriptionLength, &from, &to) ||
      !file.Seek(from, 1))
    return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // O_EXCL keeps an existing file, reported as success through EEXIST, and O_NOFOLLOW refuses to
  // follow a link at the path.
  if (fd < 0) return errno == EEXIST;
  std::vector<char> buffer(kCopyChunk);
  bool ok = true;
  for (int64_t at = from; ok && at < to;) {
    const size_t n = size_t(std::min<int64_t>(to - at, int64_t(buffer.size())));
    ok = file.Read(buffer.data(), n, 1) && WriteAll(fd, buffer.data(), n);
    at += int64_t(n);
  }
  if (::close(fd) != 0) ok = false;
  // A partly written file is removed, so no truncated thumbnail is left.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

}  // namespace qv

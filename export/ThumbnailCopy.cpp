#include "export/ThumbnailCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CFileItem.h"
#include "catalogue/DescriptionBlock.h"

namespace qv {
namespace {

constexpr size_t kCopyChunk = 64 * 1024;

// The catalogue range [from, to) of the JPEG stream, or false.
bool JpegRange(CCatalogueFile& file, const CFileItem& item, int64_t* from, int64_t* to) {
  if (item.IsFolderRow() || item.m_descriptionLength < kDescHeaderSize) return false;
  DescriptionHeader header;
  if (!file.Seek(item.m_descriptionPos, 1) || !ReadDescriptionHeader(file, &header)) return false;
  if (header.kind != kDescPicture && header.kind != kDescVideo) return false;
  MediaInfo info;
  const uint32_t infoSize = header.kind == kDescVideo ? kVideoInfoSize : kPictureInfoSize;
  if (item.m_descriptionLength - kDescHeaderSize < infoSize ||
      !ReadMediaInfo(file, header.kind, &info) || !info.HasThumbnail())
    return false;
  uint64_t length = item.m_descriptionLength - kDescHeaderSize - infoSize;
  if (info.HasTrailingText()) {
    const uint64_t pixels = info.PixelBytes();
    const uint64_t trailing = info.payload > pixels ? info.payload - pixels : 0;
    if (trailing >= length) return false;
    length -= trailing;
  }
  if (length == 0) return false;
  *from = item.m_descriptionPos + kDescHeaderSize + infoSize;
  *to = *from + int64_t(length);
  return true;
}

}  // namespace

bool CopyThumbnailJpeg(CCatalogueFile& file, const CFileItem& item, const std::string& path) {
  CPositionKeeper keep(file);
  int64_t from = 0, to = 0;
  if (!JpegRange(file, item, &from, &to) || !file.Seek(from, 1)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST;
  std::vector<char> buffer(kCopyChunk);
  bool ok = true;
  for (int64_t at = from; ok && at < to;) {
    const size_t n = size_t(std::min<int64_t>(to - at, int64_t(buffer.size())));
    ok = file.Read(buffer.data(), n, 1);
    for (size_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(fd, buffer.data() + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += ok ? size_t(w) : 0;
    }
    at += int64_t(n);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

}  // namespace qv

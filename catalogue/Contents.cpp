#include "catalogue/Contents.h"

#include <cstring>
#include <memory>
#include <new>

#include "catalogue/CFileItem.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/Chunked.h"
#include "catalogue/Description.h"
#include "catalogue/DescriptionBlock.h"
#include "catalogue/Thumbnail.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/TempFolder.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

void Show(uint32_t id) { qv::ShowMessageText(id, qv::Str(id)); }

// Opens `path` for writing; message `failId` when it cannot be created.
bool OpenTarget(CCatalogueFile& target, const std::string& path, uint32_t failId) {
  if (target.Open(path, 2)) return true;
  Show(failId);
  return false;
}

}  // namespace

std::optional<std::string> ReadCommentSlot(CCatalogueFile& file, const CVolumeRecord& volume,
                                           uint32_t slot) {
  if (volume.m_commentSize == 0) {
    Show(kMsgNoCommentRoom);
    return std::nullopt;
  }
  int64_t at = volume.CommentSlotPosition(slot);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(volume.m_commentSize) + 1]);
  if (!buffer) {
    Show(kMsgNoMemory);
    return std::nullopt;
  }
  CPositionKeeper keep(file);
  if (at == 0 || !file.Seek(at, 1) || !file.Read(buffer.get(), volume.m_commentSize, 1)) {
    Show(kMsgReadError);
    return std::nullopt;
  }
  buffer[volume.m_commentSize] = '\0';  // a text that fills its slot has no terminator
  return std::string(buffer.get());
}

bool ReadDescription(CCatalogueFile& file, const CVolumeRecord* volume, const CFileItem& item,
                     std::string* text, size_t size) {
  if (!text) return false;
  text->clear();
  if (!item.IsFolderRow())
    return ReadDescriptionText(file, item.m_descriptionPos, item.m_descriptionLength, text, size);
  if (!volume) return false;
  if (item.m_commentSlot == 0) return true;
  std::optional<std::string> comment = ReadCommentSlot(file, *volume, item.m_commentSlot);
  if (comment) *text = size > 0 && comment->size() >= size ? comment->substr(0, size - 1) : *comment;
  return true;
}

bool ReadThumbnailSize(CCatalogueFile& file, const CFileItem& item, uint32_t* maxWidth,
                       uint32_t* maxHeight) {
  if (item.IsFolderRow() || !item.HasDescription()) return false;
  return ReadThumbnailSizeOf(file, item.m_descriptionPos, item.m_descriptionLength, maxWidth,
                             maxHeight);
}

bool ReadThumbnail(CCatalogueFile& file, const CFileItem& item, CDib* out) {
  if (item.IsFolderRow() || !item.HasDescription()) return false;
  return DecodeThumbnail(file, item.m_descriptionPos, item.m_descriptionLength, out);
}

RetryCallback WriteRetryPrompt() {
  return [] {
    std::string text = qv::Format("%s\n\n%s", qv::Str(kMsgWriteError).c_str(),
                                  qv::Str(kMsgFreeSpaceRetry).c_str());
    return qv::ShowMessageText(kMsgFreeSpaceRetry, text, qv::MsgButtons::RetryCancel,
                               qv::MsgIcon::Error) == qv::MsgAnswer::Retry;
  };
}

bool SaveContents(CCatalogueFile& file, const CFileItem& item, const std::string& path) {
  if (item.IsFolderRow() || !item.HasContents()) return false;
  CCatalogueFile target;
  if (!OpenTarget(target, path, kMsgTempCreateError)) return false;
  CPositionKeeper keep(file);
  int64_t end = item.m_contentsPos + int64_t(item.m_contentsLength);
  bool ok = CopyChunked(file, item.m_contentsPos, end, target, WriteRetryPrompt());
  if (target.Close() != 0) ok = false;
  if (!ok) Show(kMsgTempWriteError);
  return ok;
}

std::string ContentsTempPath(const CFileItem& item) {
  std::string folder = qv::GetTempFolder();
  if (folder.empty()) return {};
  return folder + qv::SafeFileName(item.m_name);
}

ShowResult ShowContents(CCatalogueFile& file, const CFileItem& item, std::string* written,
                        bool open) {
  if (item.IsFolderRow() || !item.HasContents()) return ShowResult::NoContents;
  std::string path = ContentsTempPath(item);
  if (path.empty()) {
    Show(kMsgTempCreateError);
    return ShowResult::WriteFailed;
  }
  if (written) *written = path;
  if (!SaveContents(file, item, path)) return ShowResult::WriteFailed;
  if (!open) return ShowResult::Opened;
  return qv::OpenUrl(path) ? ShowResult::Opened : ShowResult::OpenFailed;
}

std::string ThumbnailFileName(const CFileItem& item) {
  std::string base = item.m_name;
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base + "." + qv::Str(356);
}

bool SaveThumbnail(CCatalogueFile& file, const CFileItem& item, const std::string& path) {
  if (item.IsFolderRow() || item.m_descriptionLength < kDescHeaderSize) return false;
  CPositionKeeper keep(file);
  DescriptionHeader header;
  if (!file.Seek(item.m_descriptionPos, 1) || !ReadDescriptionHeader(file, &header)) return false;
  if (header.kind != kDescPicture && header.kind != kDescVideo) return false;
  uint32_t infoSize = header.kind == kDescVideo ? kVideoInfoSize : kPictureInfoSize;
  if (item.m_descriptionLength - kDescHeaderSize < infoSize) return false;
  CCatalogueFile target;
  if (!OpenTarget(target, path, kMsgFileCreateError)) return false;
  int64_t from = item.m_descriptionPos + kDescHeaderSize + infoSize;
  int64_t to = item.m_descriptionPos + int64_t(item.m_descriptionLength);
  bool ok = CopyRange(file, from, to, target, WriteRetryPrompt());
  if (target.Close() != 0) ok = false;
  if (!ok) Show(kMsgTempWriteError);
  return ok;
}

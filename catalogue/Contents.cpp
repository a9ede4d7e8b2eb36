/*
 * Serves the rows of a file list. Folder rows read their text from a comment slot of the volume.
 * File rows go to their description block through ReadDescriptionText, ReadThumbnailSizeOf and
 * DecodeThumbnail. Stored contents or a thumbnail's byte range can be copied out to a file. The
 * comment reader and the savers hold a CPositionKeeper, so the catalogue position is back where it
 * was when they return. The savers open their target through OpenTarget, copy with
 * WriteRetryPrompt as the retry answer, and count a failed Close as a failed write.
 */
#include "catalogue/Contents.h"

#include <cstring>

#include "catalogue/CFileItem.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/Chunked.h"
#include "catalogue/Description.h"
#include "catalogue/DescriptionBlock.h"
#include "catalogue/Thumbnail.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/TempFolder.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

// The message number is used both as the id passed to ShowMessageText and as the key of its text.
void Show(uint32_t id) { qv::ShowMessageText(id, qv::Str(id)); }

// Opens `path` for writing; message `failId` when it cannot be created.
bool OpenTarget(CCatalogueFile& target, const std::string& path, uint32_t failId) {
  if (target.Open(path, 2)) return true;
  Show(failId);
  return false;
}

}  // namespace

CommentRead ReadCommentSlotText(CCatalogueFile& file, const CVolumeRecord& volume, uint32_t slot,
                                std::string* text) {
  text->clear();
  // A volume with comment size 0 has no comment area at all. This is told apart from damage so the
  // caller can show the no-room message instead of a read error.
  if (volume.m_commentSize == 0) return CommentRead::kNoRoom;
  const uint32_t size = volume.m_commentSize;
  const int64_t at = volume.CommentSlotPosition(slot);
  // A nonpositive slot position or an oversized slot is damage; the size bound is checked before
  // any memory is reserved for the text.
  if (at <= 0 || size > kMaxCommentSlotBytes) return CommentRead::kDamaged;
  CPositionKeeper keep(file);
  // The slot must lie inside the file before its bytes are asked for.
  const int64_t fileSize = file.Size();
  // The size is compared against the bytes left after `at`, so at + size is never formed and
  // cannot overflow. Example: a 1000-byte file with at 990 and size 20 leaves 10 bytes, so the
  // slot is damaged.
  if (fileSize < 0 || at > fileSize || int64_t(size) > fileSize - at) return CommentRead::kDamaged;
  text->resize(size);
  if (!file.Seek(at, 1) || !file.Read(text->data(), size, 1)) {
    // Cleared so the caller never sees a half-read slot.
    text->clear();
    return CommentRead::kDamaged;
  }
  // A text that fills its slot has no terminator; a shorter one ends at its zero byte.
  const size_t end = text->find('\0');
  if (end != std::string::npos) text->resize(end);
  return CommentRead::kOk;
}

std::optional<std::string> ReadCommentSlot(CCatalogueFile& file, const CVolumeRecord& volume,
                                           uint32_t slot) {
  std::string text;
  switch (ReadCommentSlotText(file, volume, slot, &text)) {
    case CommentRead::kOk:
      return text;
    case CommentRead::kNoRoom:
      Show(kMsgNoCommentRoom);
      break;
    case CommentRead::kDamaged:
      Show(kMsgReadError);
      break;
  }
  return std::nullopt;
}

bool ReadDescription(CCatalogueFile& file, const CVolumeRecord* volume, const CFileItem& item,
                     std::string* text, size_t size) {
  if (!text) return false;
  text->clear();
  if (!item.IsFolderRow())
    return ReadDescriptionText(file, item.m_descriptionPos, item.m_descriptionLength, text, size);
  if (!volume) return false;
  // Slot 0 means the folder has no comment: success with an empty text.
  if (item.m_commentSlot == 0) return true;
  std::optional<std::string> comment = ReadCommentSlot(file, *volume, item.m_commentSlot);
  // A failed read has already shown its message and leaves the text empty, still with success. A
  // nonzero size keeps room for a terminator: size 10 and a 12-byte comment give the comment's
  // first 9 bytes.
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
  // The returned callable asks anew on each call, so every failing write gets its own prompt.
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
  // The sum is taken in 64 bits, so a contents length near the 32-bit limit cannot wrap.
  int64_t end = item.m_contentsPos + int64_t(item.m_contentsLength);
  bool ok = CopyChunked(file, item.m_contentsPos, end, target, WriteRetryPrompt());
  // Close can fail where the earlier writes did not, so its result also decides success; the
  // target is closed even after a failed copy.
  if (target.Close() != 0) ok = false;
  if (!ok) Show(kMsgTempWriteError);
  return ok;
}

std::string ContentsTempPath(const CFileItem& item) {
  std::string folder = qv::GetTempFolder();
  // Without a temporary folder there is no path to name; WriteContentsToShow treats the empty
  // result as failure.
  if (folder.empty()) return {};
  // Made safe in the code page (one byte a character), then named in UTF-8 like the
  // files the save dialogs propose.
  return folder + qv::AnsiToUtf8(qv::SafeFileName(item.m_name));
}

bool WriteContentsToShow(CCatalogueFile& file, const CFileItem& item, std::string* written) {
  if (item.IsFolderRow() || !item.HasContents()) return false;
  std::string path = ContentsTempPath(item);
  if (path.empty()) {
    Show(kMsgTempCreateError);
    return false;
  }
  // The path is handed out before writing, so the caller learns it even when SaveContents then
  // fails.
  if (written) *written = path;
  return SaveContents(file, item, path);
}

std::string ThumbnailFileName(const CFileItem& item) {
  std::string base = item.m_name;
  const size_t extension = qv::DottedExtension(base).size();
  // Only the extension's bytes are dropped. When the extension is the whole name, as with a name
  // whose only dot is its first byte, nothing is cut.
  if (extension < base.size()) base.resize(base.size() - extension);  // ".name" stays whole
  return base + "." + qv::Str(356);
}

bool SaveThumbnail(CCatalogueFile& file, const CFileItem& item, const std::string& path) {
  if (item.IsFolderRow() || !item.HasDescription()) return false;
  CPositionKeeper keep(file);
  int64_t from = 0, to = 0;
  // The range is found before the target is opened, so a row whose range cannot be found creates
  // no file.
  if (!ThumbnailRange(file, item.m_descriptionPos, item.m_descriptionLength, &from, &to))
    return false;
  CCatalogueFile target;
  if (!OpenTarget(target, path, kMsgFileCreateError)) return false;
  // The thumbnail bytes are not chunked, so a plain range copy is used rather than CopyChunked.
  bool ok = CopyRange(file, from, to, target, WriteRetryPrompt());
  if (target.Close() != 0) ok = false;
  if (!ok) Show(kMsgTempWriteError);
  return ok;
}

// Operations on the rows of a file list: comments, description texts, thumbnails,
// and handing stored contents and thumbnails to the user as files. Every reader
// restores the catalogue position it started from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/Dib.h"

class CFileItem;
class CVolumeRecord;

enum : uint32_t {
  kMsgReadError = 113,
  kMsgWriteError = 115,
  kMsgTempCreateError = 160,
  kMsgTempWriteError = 161,
  kMsgNoCommentRoom = 275,
  kMsgFileCreateError = 354,
  kMsgFreeSpaceRetry = 415,
};

// A comment slot larger than this is taken for damage rather than read (slots of
// current records hold at most 65535 bytes; older records store the size in 32 bits).
constexpr uint32_t kMaxCommentSlotBytes = 1u << 20;

enum class CommentRead { kOk, kNoRoom, kDamaged };
// Reads comment slot `slot` into `text` without showing a message: kNoRoom when the
// volume has no room for comments, kDamaged when the slot lies outside the comment
// area or the file, or is larger than kMaxCommentSlotBytes. `text` is empty unless kOk.
CommentRead ReadCommentSlotText(CCatalogueFile& file, const CVolumeRecord& volume, uint32_t slot,
                                std::string* text);

// The text of comment slot `slot` of the volume (at most comment size bytes, cut at
// the first zero byte). Message 275 when the volume has no room for comments, 113
// when the slot cannot be read (or lies outside the area or the file).
std::optional<std::string> ReadCommentSlot(CCatalogueFile& file, const CVolumeRecord& volume,
                                           uint32_t slot);

// The display text of a row: a file's description block, or a folder's comment
// (slot 0: none; `volume` is needed for folder rows). `size` as in ReadDescriptionText.
// False only when the arguments are missing or no buffer can be had.
bool ReadDescription(CCatalogueFile& file, const CVolumeRecord* volume, const CFileItem& item,
                     std::string* text, size_t size = 0);

// Raises the maxima to the row's thumbnail size; false when it has none.
bool ReadThumbnailSize(CCatalogueFile& file, const CFileItem& item, uint32_t* maxWidth,
                       uint32_t* maxHeight);
// Decodes the row's thumbnail; false when there is none or it cannot be decoded.
bool ReadThumbnail(CCatalogueFile& file, const CFileItem& item, CDib* out);

// Asks "115\n\n415" with Retry and Cancel; true for Retry.
RetryCallback WriteRetryPrompt();

// Writes the row's stored contents to `path` (message 160 when it cannot be created,
// 161 when writing fails after the retry prompt). False when the row has none.
bool SaveContents(CCatalogueFile& file, const CFileItem& item, const std::string& path);

// Writes the row's contents into the temporary folder under its own name, made a
// single safe file name there, for the desktop's program to show; `written` receives
// the path. False when the row has none or writing failed (its message shown).
bool WriteContentsToShow(CCatalogueFile& file, const CFileItem& item,
                         std::string* written = nullptr);
// Where WriteContentsToShow writes the row's contents; "" without a temporary folder.
std::string ContentsTempPath(const CFileItem& item);

// The proposed file name of a saved thumbnail: the base name with the extension "jpg".
std::string ThumbnailFileName(const CFileItem& item);
// Copies the row's ThumbnailRange (the JPEG stream) to `path`, unchanged (message 354
// when it cannot be created, 161 when writing fails). False for rows without one.
bool SaveThumbnail(CCatalogueFile& file, const CFileItem& item, const std::string& path);

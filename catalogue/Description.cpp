/*
 * Turns a description block into the text that a buffer of a given size would hold.
 * ReadDescriptionText keeps the file position, reads the header and dispatches by kind. Text
 * blocks decode their chunked data through ReadChunked, up to the buffer limit. Pictures and
 * videos build an information line with MediaInfoLine and join it with the block's trailing text
 * in the order the flags ask. A step that fails makes the text the description-error message
 * instead of a false result. OneLineText then folds such a text into a list cell.
 */
#include "catalogue/Description.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/Chunked.h"
#include "catalogue/DescriptionBlock.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

// Cuts `s` to at most `max` bytes.
std::string Cut(std::string s, size_t max) {
  if (s.size() > max) s.resize(max);
  return s;
}

std::string ErrorText(size_t size) {
  // Sized like the other texts here: at most size - 1 bytes, and nothing when size is 0.
  return Cut(qv::Str(kMsgDescriptionError), size > 0 ? size - 1 : 0);
}

// The text of a kind-1 block; false when it cannot be decoded.
bool TextOfTextBlock(CCatalogueFile& file, int64_t position, uint32_t length,
                     const DescriptionHeader& header, size_t size, std::string* text) {
  uint32_t textLength = 0;
  // The subtraction cannot wrap because ReadDescriptionText only calls here once length is at
  // least the header size. The text length is the first field of the information.
  if (length - kDescHeaderSize < kTextInfoSize || !file.ReadU32(&textLength)) return false;
  // Without a caller's size, the buffer follows the stored text length, capped at
  // kMaxDescriptionText, plus one for the terminator. A 100-byte text gives size 101 and a limit
  // of 100.
  if (size == 0) size = std::min<size_t>(textLength, kMaxDescriptionText) + 1;
  size_t limit = size - 1;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[limit + 1]);
  size_t produced = 0;
  // The chunked text starts infoSize bytes past the header's end and runs to the block's end.
  int64_t from = position + kDescHeaderSize + int64_t(header.infoSize);
  if (!ReadChunked(file, from, position + length, limit, buffer.get(), &produced)) return false;
  const void* nul = memchr(buffer.get(), 0, produced);
  // The text stops at its first zero byte, even when more bytes were decoded.
  if (nul) produced = size_t(static_cast<const uint8_t*>(nul) - buffer.get());
  text->assign(reinterpret_cast<const char*>(buffer.get()), produced);
  return true;
}

// Reads the trailing text: the last `t` bytes of the block, at most `max` of them, up
// to the first zero byte.
bool TrailingText(CCatalogueFile& file, int64_t blockEnd, uint32_t t, size_t max,
                  std::string* out) {
  size_t want = std::min<size_t>(t, max);
  std::string raw(want, '\0');
  // The text begins t bytes before the block's end. Only its first `want` bytes are read, and
  // assigning through c_str stops at the first zero byte.
  if (!file.Seek(blockEnd - t, 1) || (want > 0 && !file.Read(raw.data(), want, 1))) return false;
  out->assign(raw.c_str());
  return true;
}

// The text of a kind-2 or kind-4 block; false when it cannot be read.
bool TextOfMediaBlock(CCatalogueFile& file, int64_t position, uint32_t length, uint32_t kind,
                      size_t size, std::string* text) {
  MediaInfo info;
  uint32_t infoSize = kind == kDescVideo ? kVideoInfoSize : kPictureInfoSize;
  // The subtraction cannot wrap because length is at least the header size here; the information
  // record must fit in the block.
  if (length - kDescHeaderSize < infoSize || !ReadMediaInfo(file, kind, &info)) return false;
  uint32_t t = 0;
  if (info.HasTrailingText()) {
    // A payload smaller than the pixels, or a text larger than the block, is damage.
    if (info.payload < info.PixelBytes()) return false;
    // Example: an 8-bit 10 by 10 thumbnail counts 100 pixel bytes, so a payload of 130 leaves a
    // 30-byte text. That text must also fit in the block's bytes after the information.
    uint64_t textLength = info.payload - info.PixelBytes();
    if (textLength > length - kDescHeaderSize - infoSize) return false;
    t = uint32_t(textLength);
  }
  // Without a caller's size, there is room for the capped text, the longest information line and a
  // terminator.
  if (size == 0) size = std::min<size_t>(t, kMaxDescriptionText) + kInfoLineMax + 1;
  size_t max = size - 1;
  std::string line = Cut(MediaInfoLine(info), std::min(max, kInfoLineMax));
  int64_t end = position + length;
  std::string trailing;
  if (info.flags & kFlagTextBefore) {
    if (!TrailingText(file, end, t, max, &trailing)) return false;
    *text = trailing;
    // The line is appended only when both parts fit whole; otherwise the trailing text alone is
    // kept.
    if (trailing.size() + line.size() <= max) *text += line;
  } else if (info.flags & kFlagTextAfter) {
    if (!TrailingText(file, end, t, max, &trailing)) return false;
    *text = line;
    // Likewise, the trailing text is added only when line and text fit together in max bytes.
    if (line.size() + trailing.size() <= max) *text += trailing;
  } else {
    *text = line;
  }
  return true;
}

}  // namespace

std::string MediaInfoLine(const MediaInfo& info) {
  using qv::Format;
  using qv::Str;
  using ul = unsigned long;
  if (info.kind == kDescPicture) {
    std::string format = info.formatName.empty() ? "" : Format(" (%s)", info.formatName.c_str());
    return Format(Str(kMsgPictureLine).c_str(), ul(info.pictureWidth), ul(info.pictureHeight),
                  ul(info.pictureBits), ul(info.colours), format.c_str());
  }
  // Whole seconds; a negative duration is damage and shows as zero.
  uint64_t seconds = info.duration > 0 ? uint64_t(info.duration) / 10000000u : 0;
  int hours = int(std::min<uint64_t>(seconds / 3600, 0x7FFFFFFF));
  int minutes = int(seconds % 3600 / 60);
  int secs = int(seconds % 60);
  std::string video = info.videoFormat.empty() ? "" : " " + info.videoFormat;
  std::string line = Format(Str(kMsgVideoLine).c_str(), video.c_str(), ul(info.videoWidth),
                            ul(info.videoHeight), hours, minutes, secs, info.fps,
                            ul(info.frames));
  line += "\r\n";
  // When all three audio fields are zero, only the no-audio text may follow, and it is left out
  // when samples holds kNoAudioInfo.
  if (info.channels == 0 && info.sampleRate == 0 && info.audioBits == 0) {
    if (info.samples != kNoAudioInfo) line += Str(kMsgNoAudio);
    return line;
  }
  std::string audio = info.audioFormat.empty() ? "" : " " + info.audioFormat;
  // Exactly 2 channels read as stereo; any other count, including more than 2, reads as mono.
  const std::string& mode = Str(info.channels == 2 ? kMsgStereo : kMsgMono);
  line += Format(Str(kMsgAudioLine).c_str(), audio.c_str(), ul(info.audioBits),
                 ul(info.sampleRate), mode.c_str(), ul(info.samples));
  return line;
}

bool ReadDescriptionText(CCatalogueFile& file, int64_t position, uint32_t length,
                         std::string* text, size_t size) {
  if (!text) return false;
  text->clear();
  // An empty block has no description: empty text and success, without touching the file.
  if (length == 0) return true;
  CPositionKeeper keep(file);
  DescriptionHeader header;
  bool ok = length >= kDescHeaderSize && file.Seek(position, 1) &&
            ReadDescriptionHeader(file, &header);
  if (ok && header.kind == kDescText) {
    ok = TextOfTextBlock(file, position, length, header, size, text);
  } else if (ok && (header.kind == kDescPicture || header.kind == kDescVideo)) {
    ok = TextOfMediaBlock(file, position, length, header.kind, size, text);
  } else if (ok) {
    // Kinds other than 1, 2 and 4 have no description: an empty text, not the error message.
    return true;
  }
  // When size is 0, the error text is cut as for a buffer of kInfoLineMax + 1 bytes.
  if (!ok) *text = ErrorText(size == 0 ? kInfoLineMax + 1 : size);
  return true;
}

std::string OneLineText(std::string_view text, size_t cellSize) {
  std::string line(text);
  size_t crlf = line.find("\r\n");
  // Only the first line is kept, with ".." marking that more followed.
  if (crlf != std::string::npos) line = line.substr(0, crlf) + "..";
  size_t max = cellSize > 0 ? cellSize - 1 : 0;
  // The cut keeps max - 3 bytes and adds up to three dots, so the result never exceeds max. Cell 6
  // gives max 5, and "abcdefgh" becomes "ab..."; cell 3 gives "..".
  if (line.size() > max) line = line.substr(0, max >= 3 ? max - 3 : 0) + std::string("...").substr(0, std::min<size_t>(3, max));
  return line;
}

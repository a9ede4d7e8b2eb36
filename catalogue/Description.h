// Display texts of description blocks (see DescriptionBlock.h for the layout) and the
// one-line form that list cells show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CCatalogueFile;

// Message numbers of the texts built here.
enum : uint32_t {
  kMsgVideoLine = 346,
  kMsgAudioLine = 347,
  kMsgPictureLine = 348,
  kMsgStereo = 349,
  kMsgMono = 350,
  kMsgNoAudio = 351,
  kMsgDescriptionError = 360,
};

// Longest information line of a picture or video.
constexpr size_t kInfoLineMax = 255;
// Largest text buffer sized from a block's own fields (texts beyond it are cut).
constexpr size_t kMaxDescriptionText = 4u << 20;

// Builds the display text of the description block at catalogue position `position`,
// `length` bytes long, as a buffer of `size` bytes would hold it (terminator included:
// at most size - 1 bytes). `size` 0 sizes the buffer by the block, as a buffer allocated
// for the text would be. Unreadable data gives message 360 as the text; a kind that is
// not 1, 2 or 4, or a length of 0, gives "". The file position is restored. False only
// when the buffer cannot be had.
bool ReadDescriptionText(CCatalogueFile& file, int64_t position, uint32_t length,
                         std::string* text, size_t size = 0);

// The information line of a picture or video (ANSI, at most kInfoLineMax bytes).
struct MediaInfo;
std::string MediaInfoLine(const MediaInfo& info);

// The one-line form for a cell of `cellSize` bytes (terminator included): the text is
// cut at its first CR LF, which becomes ".."; a text too long for the cell is cut and
// ends with "...".
std::string OneLineText(std::string_view text, size_t cellSize);

// The preview of a font: a sample text drawn with the font file's own face (FreeType
// through cairo-ft) into a white picture, at the largest cell height that fits.
//
// Cell height h (the line height): em = h × unitsPerEm / (usWinAscent + usWinDescent).
// The text is wrapped here: lines end at CR LF or LF and break at blanks when the next
// word would pass the width; tabs stop every 8 × xAvgCharWidth; each line is centred,
// the first at the top. The size search starts at 40 (or the picture height when that is
// smaller): when that fits it grows while the next size fits, else it shrinks until the
// text fits, never below 1. A size fits when every line is within the width and all
// lines within the height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::font {

struct FontPreview {
  std::vector<uint8_t> pixels;  // BGR, bottom row first, rows of 3 × width bytes
  int size = 0;                 // the cell height drawn
};

// Draws `sampleUtf8` with the font in `path` at `width` × `height`; bold and italic are
// simulated when asked for and the face lacks them. False when the face cannot be read.
// The face is opened with a FreeType library of its own, which cairo releases with it.
bool DrawFontPreview(const char* path, const std::string& sampleUtf8, uint32_t width,
                     uint32_t height, bool bold, bool italic, FontPreview* preview);

}  // namespace qv::font

// Metafile previews: a whole .wmf or .emf file, or the Windows metafile of a document's
// thumbnail (clipboard format 3), drawn on white and reduced to the preview size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "filters/common/PreviewScale.h"

namespace qv::office {

// Placeable metafiles are sized for a screen of this many dots per inch.
constexpr uint32_t kScreenDpi = 96;
// The side of a drawing whose metafile tells no size, at least.
constexpr uint32_t kSquareSide = 512;
// The largest metafile file read.
constexpr uint64_t kMaxMetafileBytes = uint64_t(64) << 20;

struct MetaDrawing {
  uint32_t sourceWidth = 0, sourceHeight = 0;  // the metafile's own size
  uint32_t width = 0, height = 0;              // the preview
  std::vector<uint8_t> pixels;                 // BGR, bottom row first
};

// The picture a metafile of `width` × `height` is drawn into: square (the larger maximum,
// at least kSquareSide) when a side is 0; within kSquareSide × kSquareSide, proportions
// kept, when both sides pass both their maximum and kSquareSide; and any side past
// kMaxMetaSide brings the drawing within kMaxMetaSide × kMaxMetaSide.
filter::PreviewSize MetafileDrawingSize(uint32_t width, uint32_t height, uint32_t maxWidth,
                                        uint32_t maxHeight);

// The bytes a file starts with (44 or fewer) may begin a metafile: an enhanced
// metafile's header record, a placeable header, or a Windows-metafile header.
bool LooksLikeMetafile(std::span<const uint8_t> head);
constexpr size_t kMetafileHeadSize = 44;

// An enhanced metafile (sized by its bounds) or a Windows metafile (sized by its
// placeable header at kScreenDpi); a metafile without a size is a square as
// MetafileDrawingSize makes it, and that is its source size. False when the bytes are
// neither.
bool DrawMetafile(std::span<const uint8_t> bytes, uint32_t maxWidth, uint32_t maxHeight,
                  MetaDrawing* drawing);

// Windows-metafile bits without a placeable header, sized by their window extent (false
// when it is missing or not positive), drawn at 4 × the preview width.
bool DrawWmfThumbnail(std::span<const uint8_t> bits, uint32_t maxWidth, uint32_t maxHeight,
                      MetaDrawing* drawing);

}  // namespace qv::office

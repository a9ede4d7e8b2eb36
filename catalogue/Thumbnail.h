// Thumbnails: the JPEG stream after a picture's or video's information, decoded into
// a 24-bit bitmap of the stored thumbnail size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "catalogue/Dib.h"

class CCatalogueFile;

// Decodes the thumbnail of the description block at `position` (`length` bytes).
// Only 3-component JPEG streams are accepted; rows are stored blue, green, red in
// decode order; the bitmap is top-down for videos and for pictures with flag bit 0.
// A JPEG larger than the stored size is clipped, a smaller one leaves black. False
// when the block has no thumbnail or decoding fails. The file position is restored.
bool DecodeThumbnail(CCatalogueFile& file, int64_t position, uint32_t length, CDib* out);

// The thumbnail's bytes of the description block at `position` (`length` bytes): the
// catalogue range [*from, *to) from the end of the picture or video information to the
// end of the block, a trailing text included (a JPEG reader stops at the stream's end).
// Saving, exporting and previewing a thumbnail all take this range. False when the
// block is of another kind, has no thumbnail (width, height or bits 0) or no bytes
// after the information. The file position is restored.
bool ThumbnailRange(CCatalogueFile& file, int64_t position, uint32_t length, int64_t* from,
                    int64_t* to);

// Raises *maxWidth and *maxHeight to the thumbnail size of the block, if it has one.
// The file position is restored. False when the block has no readable information.
bool ReadThumbnailSizeOf(CCatalogueFile& file, int64_t position, uint32_t length,
                         uint32_t* maxWidth, uint32_t* maxHeight);

// Decodes the JPEG stream that starts at the stream's current position and lies within
// its next `available` bytes into `dib` (24 bits, created by the caller).
bool DecodeJpegInto(FILE* stream, uint64_t available, CDib* dib);
// The same over a memory buffer (tests, fuzzing).
bool DecodeJpegMemory(const uint8_t* data, size_t size, CDib* dib);

// Helpers every filter's Process and FreeResult share: record checks, attaching a text
// result, and releasing what a filter attached (always with this library's free()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "filters/common/FilterPlugin.h"

namespace qv::filter {

// True when both records are present and carry the expected sizes.
bool ValidRecords(const FilterRequest* request, const FilterResult* result);

// The request's path, or null when the 260-byte field holds no NUL (or is empty).
const char* RequestPath(const FilterRequest* request);

// Allocates a zeroed record of type T with calloc (info records, freed with free()).
template <class T>
T* AllocInfo() {
  return static_cast<T*>(std::calloc(1, sizeof(T)));
}

// Attaches a TextInfo {length, 0, 0} to the result; false when it cannot be allocated.
bool AttachTextInfo(FilterResult* result, uint32_t length);

// Kind 1 from `length` bytes of text: a block of length + 1 bytes (NUL added), `length`
// set to length + 1, and its TextInfo. False when an allocation fails (whatever was
// attached stays for FreeResult).
bool AttachText(FilterResult* result, const char* text, size_t length);

// Attaches an already allocated (malloc) kind-1 block of `length` bytes incl. its NUL.
bool AttachTextBlock(FilterResult* result, char* block, uint32_t length);

// What a picture result says of its source (PictureInfo offsets 48..60).
struct PictureSource {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 24;
  uint32_t drawn = 0;  // 1: drawn from the whole file; 0: a thumbnail stored in it
};

// Kind 2: a block holding `pixels` (width × height, 3 bytes BGR each, rows of exactly
// 3 × width bytes, bottom row first) and, when `text` is given, the text and its NUL
// (flags 4); a PictureInfo with bits 24 and 0x01000000 colours. False when a size is 0
// or an allocation fails (whatever was attached stays for FreeResult).
bool AttachPicture(FilterResult* result, const uint8_t* pixels, uint32_t width, uint32_t height,
                   const PictureSource& source, const char* text, size_t textLength);

// The FreeResult operation: 0 when the record is missing or its size is wrong; else
// frees data (data = null, length = kind = 0) and info (info = null) and returns 1.
int32_t FreeResultBlocks(FilterResult* result);

}  // namespace qv::filter

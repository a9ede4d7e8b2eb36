/*
 * Builds and tears down the data and info blocks a FilterResult carries. Each Attach function
 * allocates its new block before touching the result. It then frees whatever block the result held
 * and stores the new one, so a result owns at most one data block and one info block, and
 * FreeResultBlocks can release both with free(). Data is replaced before info, so a failed info
 * allocation leaves the new data attached for FreeResult to clear.
 */
#include "filters/common/FilterResults.h"

#include <cstdlib>
#include <cstring>

namespace qv::filter {

bool ValidRecords(const FilterRequest* request, const FilterResult* result) {
  return request && result && request->size == sizeof(FilterRequest) &&
         result->size == sizeof(FilterResult);
}

const char* RequestPath(const FilterRequest* request) {
  if (!request) return nullptr;
  // memchr is bounded by the field's size, so a path with no NUL is refused rather than read past
  // the end of the field.
  const void* end = std::memchr(request->path, '\0', sizeof request->path);
  if (!end || request->path[0] == '\0') return nullptr;
  return request->path;
}

bool AttachTextInfo(FilterResult* result, uint32_t length) {
  auto* info = static_cast<TextInfo*>(std::calloc(1, sizeof(TextInfo)));
  if (!info) return false;
  info->length = length;
  // The new record is allocated before the old one is freed, so on failure the old info stays
  // attached.
  std::free(result->info);
  result->info = info;
  return true;
}

bool AttachTextBlock(FilterResult* result, char* block, uint32_t length) {
  std::free(result->data);
  result->kind = kFilterKindText;
  result->data = block;
  // A null block leaves the result with kind text, no data and length 0, and the call returns
  // false.
  result->length = block ? length : 0;
  return block != nullptr && AttachTextInfo(result, length);
}

bool AttachText(FilterResult* result, const char* text, size_t length) {
  // The stored length is length + 1, and that value must fit in 32 bits.
  if (length >= UINT32_MAX) return false;
  auto* block = static_cast<char*>(std::malloc(length + 1));
  if (!block) return false;
  if (length) std::memcpy(block, text, length);
  block[length] = '\0';
  return AttachTextBlock(result, block, uint32_t(length + 1));
}

bool AttachPicture(FilterResult* result, const uint8_t* pixels, uint32_t width, uint32_t height,
                   const PictureSource& source, const char* text, size_t textLength) {
  if (width == 0 || height == 0) return false;
  const uint64_t pictureBytes = uint64_t(width) * height * 3;
  // Example: 160 × 90 pixels give 43200 bytes; with a 10-byte text the block is 43211 bytes, and
  // the text starts at offset 43200.
  const uint64_t total = pictureBytes + (text ? textLength + 1 : 0);
  if (total >= UINT32_MAX) return false;
  auto* block = static_cast<uint8_t*>(std::malloc(size_t(total)));
  if (!block) return false;
  std::memcpy(block, pixels, size_t(pictureBytes));
  if (text) {
    if (textLength) std::memcpy(block + pictureBytes, text, textLength);
    block[pictureBytes + textLength] = 0;
  }
  std::free(result->data);
  result->kind = kFilterKindPicture;
  result->data = block;
  result->length = uint32_t(total);
  auto* info = AllocInfo<PictureInfo>();
  // The data is already replaced at this point; if the info allocation fails, that data is left
  // for FreeResult.
  if (!info) return false;
  info->length = uint32_t(total);
  info->width = width;
  info->height = height;
  info->bits = 24;
  info->sourceWidth = source.width;
  info->sourceHeight = source.height;
  info->sourceBits = source.bits;
  info->drawn = source.drawn;
  info->colours = 0x01000000;
  info->flags = text ? kPictureTextBeforeInfo : 0;
  std::free(result->info);
  result->info = info;
  return true;
}

int32_t FreeResultBlocks(FilterResult* result) {
  if (!result || result->size != sizeof(FilterResult)) return 0;
  if (result->data) {
    std::free(result->data);
    result->data = nullptr;
    result->length = 0;
    // The fields are reset, so a second call finds nothing to free and still returns 1.
    result->kind = kFilterKindNone;
  }
  if (result->info) {
    std::free(result->info);
    result->info = nullptr;
  }
  return 1;
}

}  // namespace qv::filter

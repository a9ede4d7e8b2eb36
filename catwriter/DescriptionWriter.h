// DescriptionWriter: description blocks of kinds 1, 2 and 4 for the catalogue writer.
// See catalogue/DescriptionBlock.h for the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/DescriptionBlock.h"

namespace qv {

// A kind-1 block: header, text information {textLength, 0, 0}, then `region`
// (chunked storage, see ChunkWriter).
std::vector<uint8_t> TextDescription(uint32_t textLength, const std::vector<uint8_t>& region);
// A kind-1 block holding `text` plus its terminating zero in one stored chunk.
std::vector<uint8_t> TextDescription(const std::string& text);

// A kind-2 or kind-4 block (by info.kind): header, the information record, the JPEG
// bytes, then `trailing` (written as given; include a terminating zero when wanted).
// With `fixPayload` the payload field is set to the pixel bytes plus trailing.size().
std::vector<uint8_t> MediaDescription(const MediaInfo& info, const std::vector<uint8_t>& jpeg,
                                      const std::string& trailing = {}, bool fixPayload = true);

// The 72- or 104-byte information record of `info`.
std::vector<uint8_t> MediaInfoRecord(const MediaInfo& info);

}  // namespace qv

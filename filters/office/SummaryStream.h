// The "\005SummaryInformation" stream of a compound (structured storage) file, through
// libgsf.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::office {

// The most of the stream read: property sets are small, thumbnails included.
constexpr uint64_t kMaxSummaryStream = uint64_t(16) << 20;

// False when the file is no compound file or has no summary stream.
bool ReadSummaryStream(const char* path, std::vector<uint8_t>* stream);

}  // namespace qv::office

// Finding the version resource inside a PE32, PE32+ or NE file (layouts in
// VersionBlock.h). Reads only the headers, the resource directory entries it walks and
// the block itself, each checked against the file's size first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace qv::exe {

enum class ExeFormat { kNone, kPe, kNe };

// The version block's bytes (at most `maxBytes`) and the file's format; kNone when the
// file is no PE or NE file, has no version resource, or the resource lies outside it.
ExeFormat FindVersionResource(FILE* file, size_t maxBytes, std::vector<uint8_t>* block);

}  // namespace qv::exe

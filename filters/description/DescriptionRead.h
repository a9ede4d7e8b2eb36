// Reading a description file: its bytes as they are, cut to a maximum size.
#pragma once

#include <cstdint>
#include <cstdio>

#include "filters/common/FilterPlugin.h"

namespace qv::filter {

// Largest text the filter stores (a description file is a few kilobytes; the cap keeps
// a huge file given the name "file_id.diz" from taking the host's memory).
constexpr uint64_t kMaxDescriptionBytes = uint64_t(16) << 20;

// n = the file's size, or maxSize when that is not 0 and smaller, at most the cap.
uint64_t DescriptionLength(uint64_t fileSize, uint32_t maxSize);

// Kind 1 from the first bytes of `file`: a block of n + 1 bytes (NUL after the bytes)
// with length n + 1 and its TextInfo. False when the size cannot be told or the read
// fails; an empty file is a failed read.
bool ReadDescription(FILE* file, uint32_t maxSize, FilterResult* result);

}  // namespace qv::filter

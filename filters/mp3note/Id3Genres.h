// The ID3 version 1 genre list with Winamp's extensions: 148 names, indexed 0..147.
#pragma once

#include <cstddef>

namespace qv::mp3 {

constexpr size_t kId3GenreCount = 148;

// The genre's name; "" for an index of 148 or more.
const char* Id3GenreName(unsigned index);

}  // namespace qv::mp3

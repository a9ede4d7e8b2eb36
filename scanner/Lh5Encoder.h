// Lh5Encoder: packs bytes as an lh5 stream (the LHA archiver's -lh5- method: LZSS over
// an 8 KB dictionary, matches of 3 to 256 bytes, static Huffman blocks), the form a
// compressed chunk holds (catalogue/Chunked.h).
//
// Memory is the output (never longer than the input) and fixed tables of the encoder
// (hash chains over the dictionary, one block of symbols): it does not grow with the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// The lh5 stream of the `size` bytes at `data` when it is shorter than them; nothing
// when it is not, for no bytes, or for more than a chunk can hold.
std::optional<std::vector<uint8_t>> PackLh5(const uint8_t* data, size_t size);

// True when `packed` decodes (through the catalogue's lh5 reader) to exactly the
// `size` bytes at `data`.
bool Lh5DecodesTo(const std::vector<uint8_t>& packed, const uint8_t* data, size_t size);

// Huffman code lengths of at most 16 bits for the `n` (up to 510) symbols of `freq`.
// Returns how many symbols are used; with fewer than two every length stays 0.
int Lh5CodeLengths(const uint32_t* freq, int n, uint8_t* length);

}  // namespace qv

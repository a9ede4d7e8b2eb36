// Decoding of ID3 version 2 texts into one line of the ANSI code page.
//
//   encoding | bytes
//   0        | ISO-8859-1 / the code page: taken unchanged up to the first NUL
//   1        | UTF-16 with a byte-order mark (FF FE little-endian, FE FF big-endian);
//            | at least the mark is needed, else the text is rejected
//   2        | UTF-16 big-endian without a mark
//   3        | UTF-8
// UTF-16 and UTF-8 texts are converted to the code page, characters it lacks becoming
// "-". Then trailing blanks and NULs are removed and every CR LF and every lone LF
// becomes blanks, so that the text is one line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qv::mp3 {

// The decoded text, or nullopt when an encoding-1 text lacks its byte-order mark.
std::optional<std::string> DecodeId3Text(uint8_t encoding, std::span<const uint8_t> bytes);

// The length of the first part of `bytes`, up to its terminator: a NUL byte, or for the
// UTF-16 encodings (1, 2) a zero 16-bit unit at an even offset. *next receives where the
// second part starts (bytes.size() when there is no terminator).
size_t FindId3Terminator(uint8_t encoding, std::span<const uint8_t> bytes, size_t* next);

}  // namespace qv::mp3

// The ID3 version 1 tag: the last 128 bytes of the file.
//   OFFSET | WIDTH | FIELD
//   0      | 3     | "TAG"
//   3      | 30    | title
//   33     | 30    | artist
//   63     | 30    | album
//   93     | 4     | year
//   97     | 30    | comment; version 1.1 when byte 125 is 0 and byte 126 is not:
//          |       | then byte 126 is the track number and the comment ends at 125
//   127    | 1     | genre index
// Texts end at their first NUL and lose trailing blanks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace qv::mp3 {

constexpr size_t kId3v1Size = 128;

struct Id3v1Tag {
  bool v11 = false;  // version 1.1 (with a track number)
  std::string title;
  std::string artist;
  std::string album;
  std::string year;
  std::string comment;
  std::string genre;  // the genre's name, "" for an unknown index
  uint8_t track = 0;
};

// Parses the 128 bytes of a tag; false when they do not begin with "TAG".
bool ParseId3v1(std::span<const uint8_t, kId3v1Size> bytes, Id3v1Tag* tag);

// Reads the last 128 bytes of a file of `fileSize` bytes and parses them.
bool ReadId3v1(FILE* f, uint64_t fileSize, Id3v1Tag* tag);

}  // namespace qv::mp3

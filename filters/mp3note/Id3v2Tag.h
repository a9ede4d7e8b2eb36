// The ID3 version 2 tag at the start of the file (versions 2.2, 2.3 and 2.4).
//
// Tag header:
//   OFFSET | WIDTH | FIELD
//   0      | 3     | "ID3"
//   3      | 1     | major version (2, 3, 4)
//   4      | 1     | revision
//   5      | 1     | flags; 0x40 extended header (versions 3 and 4)
//   6      | 4     | tag size without this header, synchsafe (four 7-bit groups)
// Extended header: version 3 a 4-byte big-endian size of what follows it; version 4 a
// synchsafe size counting the whole extended header.
// Frame header:
//   version 2:    3-byte identifier, 3-byte big-endian size
//   versions 3,4: 4-byte identifier, 4-byte size (big-endian in 3, synchsafe in 4),
//                 2 flag bytes
// An identifier is valid only when made of A-Z and 0-9; after an invalid header
// (padding, garbage) the next header is read right behind it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace qv::mp3 {

enum Id3v2Slot : int {
  kSlotTitle,
  kSlotArtist,
  kSlotAlbum,
  kSlotYear,
  kSlotComment,
  kSlotGenre,
  kSlotTrack,
  kSlotCopyright,
  kSlotEncodedBy,
  kSlotComposer,
  kSlotOriginalArtist,
  kSlotPublisher,
  kSlotCommercialUrl,
  kSlotCopyrightUrl,
  kSlotAudioFileUrl,
  kSlotArtistUrl,
  kSlotAudioSourceUrl,
  kSlotRadioUrl,
  kSlotPaymentUrl,
  kSlotPublisherUrl,
  kSlotUserUrl,
  kSlotUserText,
  kId3v2SlotCount
};

constexpr size_t kId3v2HeaderSize = 10;
// Frames longer than this are skipped rather than read (pictures and the like).
constexpr uint32_t kMaxId3v2TextFrame = 1u << 20;

struct Id3v2Tag {
  uint8_t major = 0;    // 2, 3 or 4 when read
  uint32_t size = 0;    // tag size without the 10-byte header
  std::array<std::string, kId3v2SlotCount> slots;
};

// Reads the tag at the start of `f` (file of `fileSize` bytes). Returns true when a tag
// of version 2.2, 2.3 or 2.4 was read (truncated frames end the reading; what was read
// stays). In every case the file is left where the audio search starts: just after
// the tag when the file begins with "ID3", else at 0.
bool ReadId3v2(FILE* f, uint64_t fileSize, Id3v2Tag* tag);

// The frame readers, exposed for tests: apply one frame's payload to its slot.
void ApplyId3v2Frame(const char* id, std::span<const uint8_t> payload, Id3v2Tag* tag);

// "(17)" -> "Rock", "(17)Text" -> "Text", anything else unchanged.
std::string ResolveId3v2Genre(const std::string& text);

}  // namespace qv::mp3

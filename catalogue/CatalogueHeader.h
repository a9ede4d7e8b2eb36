// The 80-byte catalogue header and the volume position table after it.
//
// OFFSET | WIDTH | FIELD            | MEANING
// 0      | 4     | magic            | "QVDB"
// 4      | 4     | version          | high byte major, low byte minor; current 0x102
// 8      | 4     | volume slots     | entries of the volume position table
// 12     | 4     | volume count     | volumes present, in slots 0 .. count - 1
// 16     | 4     | read-only flag   | nonzero: read-only
// 20     | 8     | creation time    | FILETIME (low half at 20, high half at 24)
// 28     | 36    | password block   | scrambled password; byte 28 nonzero: a password is set
// 64     | 4     | category block   | catalogue position of the category block; 0: none
// 68     | 12    | reserved         | not interpreted
// 80     | 4*n   | volume positions | catalogue position of the record of volume i
//
// Password scrambling: key = (low half + high half of the creation time) mod 256;
// stored byte = password byte - key (mod 256), the password padded with zero bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qv {

constexpr size_t kHeaderSize = 80;
constexpr size_t kHeaderMagicOffset = 0;
constexpr size_t kHeaderVersionOffset = 4;
constexpr size_t kHeaderSlotsOffset = 8;
constexpr size_t kHeaderCountOffset = 12;
constexpr size_t kHeaderReadOnlyOffset = 16;
constexpr size_t kHeaderCreationOffset = 20;
constexpr size_t kHeaderPasswordOffset = 28;
constexpr size_t kHeaderPasswordSize = 36;
constexpr size_t kHeaderCategoryOffset = 64;
constexpr size_t kHeaderReservedOffset = 68;
constexpr size_t kVolumeTableOffset = 80;

constexpr uint32_t kCatalogueMagic = 0x42445651;  // "QVDB"
constexpr uint32_t kCurrentVersion = 0x102;

// Self-viewing trailer, the last 16 bytes of a self-viewing copy:
// 0 | 4 | magic "SVDT" | 4 | 4 | version (0 or 1) | 8 | 4 | physical offset of the
// catalogue | 12 | 4 | free for the writer of the copy
constexpr size_t kTrailerSize = 16;
constexpr uint32_t kTrailerMagic = 0x54445653;  // "SVDT"
constexpr uint32_t kTrailerMaxVersion = 1;

struct CatalogueHeader {
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t volumeSlots = 0;
  uint32_t volumeCount = 0;
  uint32_t readOnly = 0;
  uint32_t creationLow = 0;
  uint32_t creationHigh = 0;
  std::array<uint8_t, kHeaderPasswordSize> password{};
  uint32_t categoryPosition = 0;
  std::array<uint8_t, 12> reserved{};

  uint64_t CreationTime() const { return (uint64_t(creationHigh) << 32) | creationLow; }
  bool HasPassword() const { return password[0] != 0; }
  // The key that unscrambles the password block.
  uint8_t PasswordKey() const { return static_cast<uint8_t>(creationLow + creationHigh); }
};

// Splits 80 header bytes into fields (no checks).
CatalogueHeader ParseHeader(const uint8_t* bytes);
// The 80 bytes of a header.
std::array<uint8_t, kHeaderSize> SerializeHeader(const CatalogueHeader& header);
// The password block for `password` (ANSI, at most 36 bytes kept) under `key`.
std::array<uint8_t, kHeaderPasswordSize> ScramblePassword(const std::string& password,
                                                          uint8_t key);

}  // namespace qv

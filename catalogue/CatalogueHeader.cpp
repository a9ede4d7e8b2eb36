/*
 * Converts between the 80 header bytes and CatalogueHeader field by field, little-endian, at the
 * declared offsets, and builds the scrambled password block. Together the fields cover all 80
 * bytes, so a parsed header serialises back to the same bytes.
 */
#include "catalogue/CatalogueHeader.h"

#include <cstring>

#include "platform/LeBytes.h"

namespace qv {

// Reads up to byte 79, so `b` must supply all kHeaderSize bytes.
CatalogueHeader ParseHeader(const uint8_t* b) {
  CatalogueHeader h;
  h.magic = LoadLe32(b + kHeaderMagicOffset);
  h.version = LoadLe32(b + kHeaderVersionOffset);
  h.volumeSlots = LoadLe32(b + kHeaderSlotsOffset);
  h.volumeCount = LoadLe32(b + kHeaderCountOffset);
  h.readOnly = LoadLe32(b + kHeaderReadOnlyOffset);
  h.creationLow = LoadLe32(b + kHeaderCreationOffset);
  h.creationHigh = LoadLe32(b + kHeaderCreationOffset + 4);
  std::memcpy(h.password.data(), b + kHeaderPasswordOffset, kHeaderPasswordSize);
  h.categoryPosition = LoadLe32(b + kHeaderCategoryOffset);
  std::memcpy(h.reserved.data(), b + kHeaderReservedOffset, h.reserved.size());
  return h;
}

std::array<uint8_t, kHeaderSize> SerializeHeader(const CatalogueHeader& h) {
  std::array<uint8_t, kHeaderSize> b{};
  StoreLe32(&b[kHeaderMagicOffset], h.magic);
  StoreLe32(&b[kHeaderVersionOffset], h.version);
  StoreLe32(&b[kHeaderSlotsOffset], h.volumeSlots);
  StoreLe32(&b[kHeaderCountOffset], h.volumeCount);
  StoreLe32(&b[kHeaderReadOnlyOffset], h.readOnly);
  StoreLe32(&b[kHeaderCreationOffset], h.creationLow);
  StoreLe32(&b[kHeaderCreationOffset + 4], h.creationHigh);
  std::memcpy(&b[kHeaderPasswordOffset], h.password.data(), kHeaderPasswordSize);
  StoreLe32(&b[kHeaderCategoryOffset], h.categoryPosition);
  std::memcpy(&b[kHeaderReservedOffset], h.reserved.data(), h.reserved.size());
  return b;
}

std::array<uint8_t, kHeaderPasswordSize> ScramblePassword(const std::string& password,
                                                          uint8_t key) {
  std::array<uint8_t, kHeaderPasswordSize> block{};
  for (size_t i = 0; i < block.size(); ++i) {
    // Bytes past the 36th are dropped and shorter passwords are padded with zeros. The subtraction
    // wraps, so with key 16 the letter 'A' (65) is stored as 49 and each pad byte as 240.
    uint8_t plain = i < password.size() ? static_cast<uint8_t>(password[i]) : 0;
    block[i] = static_cast<uint8_t>(plain - key);
  }
  return block;
}

}  // namespace qv

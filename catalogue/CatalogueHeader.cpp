#include "catalogue/CatalogueHeader.h"

#include <cstring>

namespace qv {

uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
         (uint32_t(p[3]) << 24);
}

void StoreU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

CatalogueHeader ParseHeader(const uint8_t* b) {
  CatalogueHeader h;
  h.magic = LoadU32(b + kHeaderMagicOffset);
  h.version = LoadU32(b + kHeaderVersionOffset);
  h.volumeSlots = LoadU32(b + kHeaderSlotsOffset);
  h.volumeCount = LoadU32(b + kHeaderCountOffset);
  h.readOnly = LoadU32(b + kHeaderReadOnlyOffset);
  h.creationLow = LoadU32(b + kHeaderCreationOffset);
  h.creationHigh = LoadU32(b + kHeaderCreationOffset + 4);
  std::memcpy(h.password.data(), b + kHeaderPasswordOffset, kHeaderPasswordSize);
  h.categoryPosition = LoadU32(b + kHeaderCategoryOffset);
  std::memcpy(h.reserved.data(), b + kHeaderReservedOffset, h.reserved.size());
  return h;
}

std::array<uint8_t, kHeaderSize> SerializeHeader(const CatalogueHeader& h) {
  std::array<uint8_t, kHeaderSize> b{};
  StoreU32(&b[kHeaderMagicOffset], h.magic);
  StoreU32(&b[kHeaderVersionOffset], h.version);
  StoreU32(&b[kHeaderSlotsOffset], h.volumeSlots);
  StoreU32(&b[kHeaderCountOffset], h.volumeCount);
  StoreU32(&b[kHeaderReadOnlyOffset], h.readOnly);
  StoreU32(&b[kHeaderCreationOffset], h.creationLow);
  StoreU32(&b[kHeaderCreationOffset + 4], h.creationHigh);
  std::memcpy(&b[kHeaderPasswordOffset], h.password.data(), kHeaderPasswordSize);
  StoreU32(&b[kHeaderCategoryOffset], h.categoryPosition);
  std::memcpy(&b[kHeaderReservedOffset], h.reserved.data(), h.reserved.size());
  return b;
}

std::array<uint8_t, kHeaderPasswordSize> ScramblePassword(const std::string& password,
                                                          uint8_t key) {
  std::array<uint8_t, kHeaderPasswordSize> block{};
  for (size_t i = 0; i < block.size(); ++i) {
    uint8_t plain = i < password.size() ? static_cast<uint8_t>(password[i]) : 0;
    block[i] = static_cast<uint8_t>(plain - key);
  }
  return block;
}

}  // namespace qv

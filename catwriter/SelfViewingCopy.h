// Self-viewing copies: program bytes, then the catalogue, then a 16-byte trailer
// ("SVDT", version, physical offset of the catalogue, a free word).
#pragma once

#include <cstdint>
#include <vector>

namespace qv {

struct TrailerFields {
  uint32_t magic = 0x54445653;  // "SVDT"
  uint32_t version = 1;
  // Physical offset of the catalogue; nullopt-like UINT32_MAX means "after the program".
  uint32_t offset = UINT32_MAX;
  uint32_t free = 0;
};

std::vector<uint8_t> MakeSelfViewingCopy(const std::vector<uint8_t>& program,
                                         const std::vector<uint8_t>& catalogue,
                                         const TrailerFields& trailer = {});

}  // namespace qv

/*
 * Concatenates the program and the catalogue, then writes the four trailer words. An offset left
 * at UINT32_MAX becomes the program's size, which is where the catalogue begins; a 4096-byte
 * program gives 4096.
 */
#include "catwriter/SelfViewingCopy.h"

#include "catwriter/ByteWriter.h"

namespace qv {

std::vector<uint8_t> MakeSelfViewingCopy(const std::vector<uint8_t>& program,
                                         const std::vector<uint8_t>& catalogue,
                                         const TrailerFields& trailer) {
  ByteWriter out;
  out.Raw(program).Raw(catalogue);
  const uint32_t offset =
      trailer.offset == UINT32_MAX ? static_cast<uint32_t>(program.size()) : trailer.offset;
  out.U32(trailer.magic).U32(trailer.version).U32(offset).U32(trailer.free);
  return out.Take();
}

}  // namespace qv

// The summary-information property set of a compound document ("\005SummaryInformation").
//
// Stream: byte order u16 (0xFFFE), version u16, system u32, CLSID (16), section count u32
// @24, then {FMTID (16), offset u32} per section @28. The summary section has FMTID
// F29F85E0-4FF9-1068-AB91-08002B27B3D9. Section: size u32, property count u32, then
// {property id u32, offset u32 (from the section start)}; a property is its type u32
// then its value:
//   VT_I2 2 / VT_UI2 18   16-bit (padded to 4)      VT_I4 3 / VT_UI4 19   32-bit
//   VT_LPSTR 30           length u32 (bytes with the NUL), then the text in the set's
//                         code page (property 1): 1200 UTF-16LE, 65001 UTF-8, 1250-1252
//   VT_FILETIME 64        u64                       VT_CF 71  size u32, then the block
// Every offset and length is checked against the section and the stream.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv::office {

constexpr size_t kMaxSummaryText = 255;

struct SummaryInfo {
  std::string title, subject, author, keywords, comments, lastAuthor, application;
  uint32_t revision = 0, pages = 0, words = 0, characters = 0;
  uint64_t editTime = 0;                                 // 100 ns units
  uint64_t lastPrinted = 0, created = 0, lastSaved = 0;  // FILETIME
  std::vector<uint8_t> thumbnail;                        // the clipboard block: tag, format, data

  bool Empty() const;
};

class CPropertySet {
 public:
  // Parses the stream; false when it is no property set or has no summary section.
  static bool ParseSummary(std::span<const uint8_t> stream, SummaryInfo* info);
};

}  // namespace qv::office

// Windows metafiles (WMF), played into a CMetaCanvas.
//
// Placeable header (optional, 22 bytes): key u32 0x9AC6CDD7 @0, handle u16 @4, bounding
// box left, top, right, bottom i16 @6..12, units per inch u16 @14, reserved u32 @16,
// checksum u16 @20.
// Metafile header (18 bytes): type u16 @0 (1 memory, 2 disk), header size u16 @2 (in
// 16-bit words), version u16 @4, size u32 @6 (words), object count u16 @10, largest
// record u32 @12, unused u16 @16.
// Records: size u32 (words, at least 3), function u16, then 16-bit parameters; the
// function 0 ends the metafile. Coordinates are signed 16-bit, y before x in most
// records.
#pragma once

#include <cstdint>
#include <span>

#include "filters/office/MetaCanvas.h"

namespace qv::office {

constexpr uint32_t kWmfPlaceableKey = 0x9AC6CDD7;

class CWmfPlayer {
 public:
  // Reads the headers; false when `bytes` is no Windows metafile.
  bool Open(std::span<const uint8_t> bytes);

  bool Placeable() const { return m_placeable; }
  // The placeable header's bounding box and units per inch.
  const MetaRect& Box() const { return m_box; }
  uint32_t UnitsPerInch() const { return m_unitsPerInch; }
  // The extent of the first record that sets the window extent ({0, 0} when none).
  MetaPoint WindowExtent() const;

  // Plays the records; `window` is the logical rectangle that fills the picture until a
  // record sets the window.
  void Play(CMetaCanvas& canvas, const MetaRect& window) const;

 private:
  std::span<const uint8_t> m_records;  // from the first record to the end of the bytes
  bool m_placeable = false;
  MetaRect m_box;
  uint32_t m_unitsPerInch = 0;
  uint32_t m_objects = 0;
};

}  // namespace qv::office

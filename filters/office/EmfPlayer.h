// Enhanced metafiles (EMF), played into a CMetaCanvas.
//
// Records: type u32, size u32 (at least 8, a multiple of 4, within the file), then the
// parameters; positions below are from the record's start. The first record is the
// header (type 1): bounds (device pixels, inclusive) i32 × 4 @8, frame (0.01 mm)
// i32 × 4 @24, signature " EMF" u32 @40, version @44, bytes @48, records @52, handle
// count u16 @56, description length @60 and offset @64, palette entries @68, reference
// device size in pixels i32 × 2 @72 and in millimetres i32 × 2 @80. Type 14 ends the
// metafile. Objects are named by index into the handle table; 0x80000000 + n names
// stock object n.
#pragma once

#include <cstdint>
#include <span>

#include "filters/office/MetaCanvas.h"

namespace qv::office {

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF" at 40

class CEmfPlayer {
 public:
  // Reads the header; false when `bytes` is no enhanced metafile.
  bool Open(std::span<const uint8_t> bytes);

  // Width and height of the bounds rectangle (0 when it is empty).
  uint32_t BoundsWidth() const;
  uint32_t BoundsHeight() const;

  // Plays the records; the frame fills the picture.
  void Play(CMetaCanvas& canvas) const;

 private:
  std::span<const uint8_t> m_bytes;
  MetaRect m_bounds, m_frameDevice;  // the frame in reference-device pixels
  double m_pxPerMmX = 0, m_pxPerMmY = 0;
  uint32_t m_handles = 0;
};

}  // namespace qv::office

// What a metafile's records change of the drawing context, and the objects they create.
//
// Colours are COLORREF values (0x00BBGGRR). Sizes and positions are logical units; the
// canvas (CMetaCanvas) maps them through the world transform (enhanced metafiles), the
// window and viewport of the map mode, and the frame onto the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "filters/office/DibPicture.h"

namespace qv::office {

struct MetaPoint {
  double x = 0;
  double y = 0;
};

// Pen styles (low nibble) and the end-cap and join bits of a geometric pen.
constexpr uint32_t kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4,
                   kPsNull = 5, kPsStyleMask = 0xF;
constexpr uint32_t kPsEndCapMask = 0xF00, kPsEndCapSquare = 0x100, kPsEndCapFlat = 0x200;
constexpr uint32_t kPsJoinMask = 0xF000, kPsJoinBevel = 0x1000, kPsJoinMiter = 0x2000;

struct MetaPen {
  uint32_t style = kPsSolid;
  double width = 0;  // 0: one pixel whatever the mapping
  uint32_t color = 0;
};

// Brush styles; a pattern brush keeps its decoded bitmap.
constexpr uint32_t kBsSolid = 0, kBsNull = 1, kBsHatched = 2, kBsPattern = 3, kBsDibPattern = 5;

struct MetaBrush {
  uint32_t style = kBsSolid;
  uint32_t color = 0xFFFFFF;
  uint32_t hatch = 0;
  std::shared_ptr<const DibImage> pattern;  // kBsPattern, kBsDibPattern
};

struct MetaFont {
  int32_t height = 0;      // < 0: character height; > 0: cell height; 0: the default
  int32_t escapement = 0;  // tenths of a degree, counter-clockwise
  int32_t weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  uint8_t charset = 0;
  std::string face;  // UTF-8
};

// One entry of the object table: what SELECTOBJECT can select (palettes and regions
// take a slot but select nothing).
struct MetaObject {
  enum class Kind { Free, Pen, Brush, Font, Other } kind = Kind::Free;
  MetaPen pen;
  MetaBrush brush;
  MetaFont font;
};

// Map modes, background modes, fill modes and text alignment bits.
constexpr int kMmText = 1, kMmLoMetric = 2, kMmHiMetric = 3, kMmLoEnglish = 4, kMmHiEnglish = 5,
              kMmTwips = 6, kMmIsotropic = 7, kMmAnisotropic = 8;
constexpr int kTransparent = 1, kOpaque = 2;
constexpr int kAlternate = 1, kWinding = 2;
constexpr uint32_t kTaUpdateCp = 1, kTaRight = 2, kTaCenter = 6, kTaHorizontalMask = 6,
                   kTaBottom = 8, kTaBaseline = 24, kTaVerticalMask = 24;

// An affine transform: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct MetaXform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// Everything SaveDC keeps and RestoreDC puts back (the clip is kept by the canvas).
struct CDcState {
  int mapMode = kMmText;
  MetaPoint windowOrg, windowExt{1, 1}, viewportOrg, viewportExt{1, 1};
  MetaXform world;
  MetaPen pen;
  MetaBrush brush;
  MetaFont font;
  uint32_t textColor = 0, bkColor = 0xFFFFFF;
  int bkMode = kOpaque;
  uint32_t textAlign = 0;
  int fillMode = kAlternate;
  bool clockwise = false;  // arc direction
  MetaPoint position;      // the current position, logical
};

}  // namespace qv::office

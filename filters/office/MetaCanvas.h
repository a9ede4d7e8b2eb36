// The picture a metafile player draws into: a white 24-bit Cairo surface, the drawing
// context state (CDcState) with its SaveDC stack, the clip and the path bracket.
//
// Logical coordinates reach the picture through the world transform, the page transform
// of the map mode (window and viewport; fixed units for the metric modes) and the frame:
// the device rectangle that fills the picture. Every point is transformed here, so the
// Cairo context keeps the identity matrix and the current Cairo path is in picture
// pixels. Coordinates are clamped to ±kMaxCoordinate pixels, dashes are only used on
// paths within reach of the picture, and curves are Béziers of at most a quarter turn,
// so hostile sizes cost no more than sane ones.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "filters/office/DcState.h"

namespace qv::office {

// The largest side of a picture a metafile is drawn into.
constexpr uint32_t kMaxMetaSide = 4096;
// The deepest SaveDC stack kept; deeper saves are ignored.
constexpr size_t kMaxSavedStates = 64;

struct MetaRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Text of a font's character set (238 central European 1250, 204 Cyrillic 1251, any other
// 1252) or UTF-16LE (up to a zero unit; lone surrogates become U+FFFD), as UTF-8.
std::string CharsetTextToUtf8(uint8_t charset, std::span<const uint8_t> bytes);
std::string Utf16LeToUtf8(std::span<const uint8_t> bytes);

enum class ArcKind { Arc, ArcTo, Chord, Pie };
// Region combination modes of the clip records.
constexpr int kRgnAnd = 1, kRgnOr = 2, kRgnXor = 3, kRgnDiff = 4, kRgnCopy = 5;

class CMetaCanvas {
 public:
  // A white picture; sides are cut to 1..kMaxMetaSide.
  CMetaCanvas(uint32_t width, uint32_t height);
  ~CMetaCanvas();
  CMetaCanvas(const CMetaCanvas&) = delete;
  CMetaCanvas& operator=(const CMetaCanvas&) = delete;

  uint32_t Width() const { return m_width; }
  uint32_t Height() const { return m_height; }
  // The device rectangle that fills the picture (ignored when empty), and the device
  // pixels per millimetre of the metric map modes.
  void SetFrame(const MetaRect& device);
  void SetPixelsPerMm(double x, double y);

  CDcState& State() { return m_state; }
  void SaveDc();
  // n < 0: back n levels; n > 0: back to level n. Unknown levels change nothing.
  void RestoreDc(int32_t n);

  void MoveTo(MetaPoint p);
  void LineTo(MetaPoint p);
  // Polyline (fromCurrent: POLYLINETO, which starts at and moves the position) or polygon.
  void Polyline(std::span<const MetaPoint> points, bool fromCurrent);
  void Polygons(std::span<const MetaPoint> points, std::span<const uint32_t> counts, bool closed);
  // 3n + 1 points (fromCurrent: 3n, starting at the position).
  void PolyBezier(std::span<const MetaPoint> points, bool fromCurrent);
  void Rectangle(const MetaRect& r);
  void RoundRect(const MetaRect& r, double cornerWidth, double cornerHeight);
  void Ellipse(const MetaRect& r);
  void ArcShape(ArcKind kind, const MetaRect& box, MetaPoint start, MetaPoint end);
  void SetPixel(MetaPoint p, uint32_t color);

  // ETO_OPAQUE 2 (fill `rect` with the background colour), ETO_CLIPPED 4 (clip to it).
  static constexpr uint32_t kEtoOpaque = 2, kEtoClipped = 4;
  // Text at `reference` (or the position, with TA_UPDATECP); `dx`: logical advances of
  // the characters (empty: the font's own), one per code point of `utf8`.
  void Text(MetaPoint reference, const std::string& utf8, std::span<const double> dx,
            uint32_t options, const MetaRect* rect);

  // The source rectangle of `dib` (top-left origin, in bitmap pixels) into the logical
  // destination rectangle, combined by the raster operation.
  void StretchDib(const DibImage& dib, const MetaRect& source, const MetaRect& dest, uint32_t rop);
  // The brush (or black, white, inversion) over a logical rectangle.
  void PatBlt(const MetaRect& r, uint32_t rop);

  void IntersectClip(const MetaRect& r);
  void ExcludeClip(const MetaRect& r);
  void ResetClip();
  // Rectangles in device units combined with the clip by a kRgn* mode (OR and XOR,
  // which Cairo cannot keep, lift the clip).
  void ClipDeviceRects(std::span<const MetaRect> rects, int mode);

  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  void FillPath(bool stroke);
  void StrokePath();
  void ClipPath(int mode);

  // BGR, bottom row first, rows of 3 × Width() bytes; false when Cairo failed.
  bool Picture(std::vector<uint8_t>* pixels);

 private:
  MetaPoint Map(MetaPoint p) const;
  double LinearScale() const;
  void BuildMatrix();
  void StartShape();
  void FinishShape(bool fillable);
  void MoveToPoint(MetaPoint logical);
  void LineToPoint(MetaPoint logical);
  void CurveTo(MetaPoint a, MetaPoint b, MetaPoint c);
  void EllipseArc(MetaPoint centre, double rx, double ry, double from, double sweep, bool connect);
  bool SetBrushSource();
  bool SetPenStyle();
  void ApplyClip(bool evenOdd);
  cairo_font_face_t* Face(const MetaFont& font);

  uint32_t m_width, m_height;
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
  CDcState m_state;
  std::vector<CDcState> m_saved;
  MetaRect m_frame;
  double m_pxPerMmX = 96 / 25.4, m_pxPerMmY = 96 / 25.4;
  double m_matrix[6] = {1, 0, 0, 1, 0, 0};  // logical → picture, as m11 m12 m21 m22 dx dy
  bool m_inPath = false;
  cairo_path_t* m_path = nullptr;  // the last path closed by EndPath
  std::map<std::string, cairo_font_face_t*> m_faces;
};

}  // namespace qv::office

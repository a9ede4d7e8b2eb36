/*
 * Renders metafile drawing calls into an in-memory Cairo RGB image that starts white. Callers set
 * the frame and pixels per millimetre, then issue shape, bitmap, clip, path and text calls. Each
 * drawing call first rebuilds the logical-to-picture matrix from the current state (m_state) with
 * BuildMatrix, so points are mapped to picture pixels before Cairo sees them. Between BeginPath
 * and EndPath, shapes only add to Cairo's current path; EndPath keeps a copy in m_path for
 * FillPath, StrokePath or ClipPath. SaveDc and RestoreDc push and pop m_saved together with
 * Cairo's own save stack, so the clip and the state are restored together.
 */
#include "filters/office/MetaCanvas.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "filters/common/PreviewScale.h"
#include "platform/CodePage.h"
#include "platform/LeBytes.h"

namespace qv::office {
namespace {

// Picture coordinates beyond this are clamped (Cairo's fixed point ends near 2^23).
constexpr double kMaxCoordinate = 1 << 22;
// Paths whose extent passes this many pixels around the picture are stroked without dashes.
constexpr double kDashReach = 16384;
// When the face cache reaches this size, Face empties it completely before adding another face.
constexpr size_t kMaxCachedFaces = 32;
// Text with a larger em (pixels) is drawn as outlines.
constexpr double kLargestGlyphImage = 256;
constexpr double kPi = 3.14159265358979323846;

// Raster operations that PatBlt and StretchDib single out; any other code gets a brush fill or a
// plain OVER copy.
constexpr uint32_t kBlackness = 0x00000042, kWhiteness = 0x00FF0062, kDstInvert = 0x00550009,
                   kPatInvert = 0x005A0049, kSrcAnd = 0x008800C6, kSrcPaint = 0x00EE0086,
                   kSrcInvert = 0x00660046;

// Non-finite input becomes 0, because std::clamp would pass NaN through unchanged.
double Clamp(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

// The colour reference keeps red in the low byte, then green, then blue, and the top byte is
// ignored: 0x0000FF is pure red and 0xFF0000 is pure blue.
void SetColour(cairo_t* cr, uint32_t colorref) {
  cairo_set_source_rgb(cr, (colorref & 0xFF) / 255.0, ((colorref >> 8) & 0xFF) / 255.0,
                       ((colorref >> 16) & 0xFF) / 255.0);
}

// A Cairo image of a decoded bitmap (top row first); null when Cairo cannot make one.
cairo_surface_t* DibSurface(const DibImage& dib) {
  // RGB24 stores each pixel as a native 32-bit word whose top byte is unused.
  cairo_surface_t* s =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(dib.width), int(dib.height));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // Flush before writing to the pixel data directly; mark_dirty below tells Cairo the writes
  // happened.
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (uint32_t y = 0; y < dib.height; ++y) {
    // The decoded pixels are packed rows of 3 bytes per pixel with no padding, stored bottom row
    // first, so output row y reads input row height − 1 − y.
    const uint8_t* in = dib.pixels.data() + size_t(dib.height - 1 - y) * dib.width * 3;
    auto* out = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (uint32_t x = 0; x < dib.width; ++x, in += 3) {
      // Input bytes are blue, green, red, which become the low, middle and high bytes of Cairo's
      // word.
      out[x] = uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// The 8 × 8 cell of a hatch brush: lines in `color` over the background (or nothing).
cairo_pattern_t* HatchPattern(uint32_t hatch, uint32_t color, bool opaque, uint32_t bk) {
  // ARGB32 leaves unpainted pixels transparent, so a hatch on a transparent background shows what
  // is beneath it.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* c = cairo_create(s);
  if (opaque) {
    SetColour(c, bk);
    cairo_paint(c);
  }
  SetColour(c, color);
  cairo_set_line_width(c, 1);
  // Without antialiasing, each 1-pixel rectangle covers exactly one pixel column, row or cell.
  cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
  if (hatch == 0 || hatch == 4) cairo_rectangle(c, 0, 3, 8, 1);  // horizontal, cross
  if (hatch == 1 || hatch == 4) cairo_rectangle(c, 3, 0, 1, 8);  // vertical, cross
  cairo_fill(c);
  for (int i = 0; i < 8; ++i) {
    if (hatch == 2 || hatch == 5) cairo_rectangle(c, i, i, 1, 1);      // forward diagonal
    if (hatch == 3 || hatch == 5) cairo_rectangle(c, 7 - i, i, 1, 1);  // backward diagonal
  }
  cairo_fill(c);
  cairo_destroy(c);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  // The pattern holds its own reference to the surface, so this one can be released.
  cairo_surface_destroy(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  return p;
}

// Matrices are in Cairo's order (xx, yx, xy, yy, x0, y0) for row vectors, and the product applies
// a first. For example, a scale by 2 followed by a translation by 5 in x gives {2,0,0,2,5,0}, so x
// maps to 2x + 5. The result goes to a temporary first, so out may be the same array as a or b.
void Multiply(const double a[6], const double b[6], double out[6]) {  // a, then b
  double r[6] = {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                 a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                 a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
  std::copy(r, r + 6, out);
}

}  // namespace

// Converts each byte through a code page until the first zero byte: charset 238 selects 1250, 204
// selects 1251, and any other value selects 1252.
std::string CharsetTextToUtf8(uint8_t charset, std::span<const uint8_t> bytes) {
  const int codePage = charset == 238 ? 1250 : charset == 204 ? 1251 : 1252;
  std::string out;
  for (uint8_t b : bytes) {
    if (b == 0) break;
    qv::AppendUtf8(out, qv::CodePageByteToWide(codePage, b));
  }
  return out;
}

// Reads 16-bit little-endian units and stops at a zero unit; an odd trailing byte is ignored.
std::string Utf16LeToUtf8(std::span<const uint8_t> bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t u = qv::LoadLe16(bytes.data() + i);
    if (u == 0) break;
    // A high surrogate is combined only when a low surrogate follows it. For example, D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      char32_t low = qv::LoadLe16(bytes.data() + i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // Any surrogate left unpaired becomes U+FFFD.
    if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
    qv::AppendUtf8(out, u);
  }
  return out;
}

// Both sides are clamped to 1..kMaxMetaSide. The frame starts equal to the picture, so the frame
// scale is 1 until SetFrame is called.
CMetaCanvas::CMetaCanvas(uint32_t width, uint32_t height)
    : m_width(std::clamp<uint32_t>(width, 1, kMaxMetaSide)),
      m_height(std::clamp<uint32_t>(height, 1, kMaxMetaSide)),
      m_frame{0, 0, double(m_width), double(m_height)} {
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(m_width), int(m_height));
  m_cr = cairo_create(m_surface);
  cairo_set_source_rgb(m_cr, 1, 1, 1);
  cairo_paint(m_cr);
}

// m_path may be null; the canvas owns every cached face.
CMetaCanvas::~CMetaCanvas() {
  if (m_path) cairo_path_destroy(m_path);
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
  for (auto& [key, face] : m_faces) cairo_font_face_destroy(face);
}

// A zero or non-finite extent is rejected, so the divisions in BuildMatrix and ClipDeviceRects
// never divide by zero. A reversed (negative) extent is accepted and mirrors the picture.
void CMetaCanvas::SetFrame(const MetaRect& device) {
  if (std::isfinite(device.right - device.left) && std::isfinite(device.bottom - device.top) &&
      device.right != device.left && device.bottom != device.top) {
    m_frame = device;
  }
}

// Invalid values leave the previous scale in place.
void CMetaCanvas::SetPixelsPerMm(double x, double y) {
  if (std::isfinite(x) && std::isfinite(y) && x > 0 && y > 0) m_pxPerMmX = x, m_pxPerMmY = y;
}

// At kMaxSavedStates further saves are dropped. Each push is paired with cairo_save, so
// RestoreDc's pops stay balanced with Cairo's stack.
void CMetaCanvas::SaveDc() {
  if (m_saved.size() >= kMaxSavedStates) return;
  m_saved.push_back(m_state);
  cairo_save(m_cr);
}

// A negative n pops −n levels. A positive n returns to absolute level n, where 1 is the oldest:
// with 3 saved, n = 2 pops 2 and leaves 1. An out-of-range n or 0 pops nothing, and the int64
// negation keeps INT32_MIN from overflowing.
void CMetaCanvas::RestoreDc(int32_t n) {
  size_t pops = 0;
  if (n < 0 && uint64_t(-int64_t(n)) <= m_saved.size()) pops = size_t(-int64_t(n));
  if (n > 0 && size_t(n) <= m_saved.size()) pops = m_saved.size() - size_t(n) + 1;
  for (; pops > 0; --pops) {
    m_state = m_saved.back();
    m_saved.pop_back();
    cairo_restore(m_cr);
  }
}

// Logical → picture: world transform, page transform, frame.
void CMetaCanvas::BuildMatrix() {
  // The page scale for fixed modes converts units to millimetres, then to pixels. sy is negated
  // because these modes count y upward.
  const CDcState& s = m_state;
  const double world[6] = {s.world.m11, s.world.m12, s.world.m21,
                           s.world.m22, s.world.dx,  s.world.dy};
  double sx = 1, sy = 1;
  switch (s.mapMode) {
    case kMmLoMetric:
      // Lo-metric units are 0.1 mm, so at 4 px/mm sx is 0.4; the English modes use 0.254 and
      // 0.0254 mm, and twips use 25.4/1440 mm.
      sx = m_pxPerMmX * 0.1, sy = -m_pxPerMmY * 0.1;
      break;
    case kMmHiMetric:
      sx = m_pxPerMmX * 0.01, sy = -m_pxPerMmY * 0.01;
      break;
    case kMmLoEnglish:
      sx = m_pxPerMmX * 0.254, sy = -m_pxPerMmY * 0.254;
      break;
    case kMmHiEnglish:
      sx = m_pxPerMmX * 0.0254, sy = -m_pxPerMmY * 0.0254;
      break;
    case kMmTwips:
      sx = m_pxPerMmX * 25.4 / 1440, sy = -m_pxPerMmY * 25.4 / 1440;
      break;
    case kMmIsotropic:
    case kMmAnisotropic:
      // A zero window extent falls back to a scale of 1 on that axis.
      sx = s.windowExt.x != 0 ? s.viewportExt.x / s.windowExt.x : 1;
      sy = s.windowExt.y != 0 ? s.viewportExt.y / s.windowExt.y : 1;
      // Isotropic mode uses the smaller magnitude on both axes and keeps each sign: sx 2 and sy −3
      // become 2 and −2.
      if (s.mapMode == kMmIsotropic) {
        double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx), sy = std::copysign(m, sy);
      }
      break;
    default:
      break;
  }
  // The page transform sends the window origin to the viewport origin.
  const double page[6] = {
      sx, 0, 0, sy, s.viewportOrg.x - s.windowOrg.x * sx, s.viewportOrg.y - s.windowOrg.y * sy};
  // The frame transform sends the frame rectangle onto 0..width and 0..height. For example, a
  // frame from 0 to 1000 on a 500-pixel picture gives fx 0.5.
  const double fx = m_width / (m_frame.right - m_frame.left);
  const double fy = m_height / (m_frame.bottom - m_frame.top);
  const double frame[6] = {fx, 0, 0, fy, -m_frame.left * fx, -m_frame.top * fy};
  double m[6];
  // The order is world, then page, then frame.
  Multiply(world, page, m);
  Multiply(m, frame, m_matrix);
}

MetaPoint CMetaCanvas::Map(MetaPoint p) const {
  const double* m = m_matrix;
  return {Clamp(p.x * m[0] + p.y * m[2] + m[4]), Clamp(p.x * m[1] + p.y * m[3] + m[5])};
}

// The square root of the absolute determinant is the geometric mean of the axis scales: scales of
// 2 and 8 give 4. A non-finite result gives 0, which makes pen widths fall back to 1 pixel.
double CMetaCanvas::LinearScale() const {
  double det = std::fabs(m_matrix[0] * m_matrix[3] - m_matrix[1] * m_matrix[2]);
  double s = std::sqrt(det);
  return std::isfinite(s) ? s : 0;
}

// Inside a path bracket the path built so far is kept, so each shape adds to it.
void CMetaCanvas::StartShape() {
  BuildMatrix();
  if (!m_inPath) cairo_new_path(m_cr);
}

void CMetaCanvas::MoveToPoint(MetaPoint logical) {
  MetaPoint p = Map(logical);
  cairo_move_to(m_cr, p.x, p.y);
}

void CMetaCanvas::LineToPoint(MetaPoint logical) {
  MetaPoint p = Map(logical);
  cairo_line_to(m_cr, p.x, p.y);
}

void CMetaCanvas::CurveTo(MetaPoint a, MetaPoint b, MetaPoint c) {
  MetaPoint pa = Map(a), pb = Map(b), pc = Map(c);
  cairo_curve_to(m_cr, pa.x, pa.y, pb.x, pb.y, pc.x, pc.y);
}

// Returns false for a null brush, or when a pattern bitmap cannot become a surface. A pattern
// style whose pattern is null falls through to the solid colour. Pattern tiles are anchored at the
// picture origin.
bool CMetaCanvas::SetBrushSource() {
  const MetaBrush& b = m_state.brush;
  if (b.style == kBsNull) return false;
  if (b.style == kBsHatched) {
    cairo_pattern_t* p = HatchPattern(b.hatch, b.color, m_state.bkMode == kOpaque, m_state.bkColor);
    cairo_set_source(m_cr, p);
    cairo_pattern_destroy(p);
  } else if ((b.style == kBsPattern || b.style == kBsDibPattern) && b.pattern) {
    cairo_surface_t* s = DibSurface(*b.pattern);
    if (!s) return false;
    cairo_set_source_surface(m_cr, s, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_REPEAT);
    cairo_surface_destroy(s);
  } else {
    SetColour(m_cr, b.color);
  }
  return true;
}

// Returns false for a null pen. It must be called while the shape's path is current, because the
// dash decision reads that path's extents.
bool CMetaCanvas::SetPenStyle() {
  const MetaPen& pen = m_state.pen;
  const uint32_t style = pen.style & kPsStyleMask;
  if (style == kPsNull) return false;
  SetColour(m_cr, pen.color);
  // The scaled width is at least 1 pixel, so a zero-width pen still draws one pixel wide.
  double width = std::max(1.0, pen.width * LinearScale());
  width = std::min(width, kMaxCoordinate);
  cairo_set_line_width(m_cr, width);
  const uint32_t cap = pen.style & kPsEndCapMask, join = pen.style & kPsJoinMask;
  cairo_set_line_cap(m_cr, cap == kPsEndCapFlat     ? CAIRO_LINE_CAP_BUTT
                           : cap == kPsEndCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                    : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(m_cr, join == kPsJoinBevel   ? CAIRO_LINE_JOIN_BEVEL
                            : join == kPsJoinMiter ? CAIRO_LINE_JOIN_MITER
                                                   : CAIRO_LINE_JOIN_ROUND);
  static const double kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6},
                      kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  const double* dashes = nullptr;
  int count = 0;
  switch (style) {
    case kPsDash:
      dashes = kDash, count = 2;
      break;
    case kPsDot:
      dashes = kDot, count = 2;
      break;
    case kPsDashDot:
      dashes = kDashDot, count = 4;
      break;
    case kPsDashDotDot:
      dashes = kDashDotDot, count = 6;
      break;
    default:
      break;
  }
  double x1, y1, x2, y2;
  cairo_path_extents(m_cr, &x1, &y1, &x2, &y2);
  // Paths that reach far outside the picture are drawn solid rather than dashed.
  const bool near = x1 > -kDashReach && y1 > -kDashReach && x2 < m_width + kDashReach &&
                    y2 < m_height + kDashReach;
  if (count > 0 && near) {
    double scaled[6];
    // Dash lengths are in units of the line width once the pen is wider than one pixel. For
    // example, width 3 makes the dash pattern 54, 18; otherwise the units are pixels.
    const double unit = pen.width * LinearScale() > 1 ? width : 1;
    for (int i = 0; i < count; ++i) scaled[i] = dashes[i] * unit;
    cairo_set_dash(m_cr, scaled, count, 0);
  } else {
    cairo_set_dash(m_cr, nullptr, 0, 0);
  }
  return true;
}

// Fills (when the shape is closed) and strokes the current path, unless a path bracket
// is open: then the shape stays part of the path.
void CMetaCanvas::FinishShape(bool fillable) {
  // Inside a path bracket the shape stays in the path, unpainted.
  if (m_inPath) return;
  cairo_set_fill_rule(
      m_cr, m_state.fillMode == kWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  // preserve keeps the path so the pen strokes the same outline on top of the fill.
  if (fillable && SetBrushSource()) cairo_fill_preserve(m_cr);
  if (SetPenStyle()) cairo_stroke_preserve(m_cr);
  cairo_new_path(m_cr);
}

// Outside a path this only records the position, where the next LineTo starts.
void CMetaCanvas::MoveTo(MetaPoint p) {
  m_state.position = p;
  if (m_inPath) {
    BuildMatrix();
    MoveToPoint(p);
  }
}

void CMetaCanvas::LineTo(MetaPoint p) {
  StartShape();
  // Inside a path the line continues from Cairo's current point; otherwise it starts at the
  // recorded position.
  if (!m_inPath || !cairo_has_current_point(m_cr)) MoveToPoint(m_state.position);
  LineToPoint(p);
  m_state.position = p;
  FinishShape(false);
}

// With fromCurrent, every point is a line target and the last one becomes the position. Otherwise
// the first point is a move and the position stays as it was.
void CMetaCanvas::Polyline(std::span<const MetaPoint> points, bool fromCurrent) {
  if (points.empty()) return;
  StartShape();
  if (fromCurrent) {
    if (!m_inPath || !cairo_has_current_point(m_cr)) MoveToPoint(m_state.position);
  } else {
    MoveToPoint(points[0]);
  }
  for (size_t i = fromCurrent ? 0 : 1; i < points.size(); ++i) LineToPoint(points[i]);
  if (fromCurrent) m_state.position = points.back();
  FinishShape(false);
}

void CMetaCanvas::Polygons(std::span<const MetaPoint> points, std::span<const uint32_t> counts,
                           bool closed) {
  StartShape();
  size_t at = 0;
  for (uint32_t n : counts) {
    // A count larger than the points left stops all remaining polygons. A count of 0 adds nothing,
    // and at never exceeds the size, so the subtraction cannot wrap.
    if (n > points.size() - at) break;
    for (uint32_t i = 0; i < n; ++i) {
      if (i == 0) {
        MoveToPoint(points[at]);
      } else {
        LineToPoint(points[at + i]);
      }
    }
    if (closed && n > 0) cairo_close_path(m_cr);
    at += n;
  }
  // The shape is filled only when the polygons are closed.
  FinishShape(closed);
}

void CMetaCanvas::PolyBezier(std::span<const MetaPoint> points, bool fromCurrent) {
  StartShape();
  size_t at = 0;
  if (fromCurrent) {
    if (!m_inPath || !cairo_has_current_point(m_cr)) MoveToPoint(m_state.position);
  } else {
    if (points.empty()) return;
    MoveToPoint(points[0]);
    at = 1;
  }
  // Points are taken in groups of three (two controls, then the end point); one or two leftover
  // points are ignored.
  for (; points.size() - at >= 3; at += 3) CurveTo(points[at], points[at + 1], points[at + 2]);
  // The position becomes the last end point used; it is unchanged when no full group exists.
  if (fromCurrent && at > 0) m_state.position = points[at - 1];
  FinishShape(false);
}

void CMetaCanvas::Rectangle(const MetaRect& r) {
  StartShape();
  MoveToPoint({r.left, r.top});
  LineToPoint({r.right, r.top});
  LineToPoint({r.right, r.bottom});
  LineToPoint({r.left, r.bottom});
  cairo_close_path(m_cr);
  FinishShape(true);
}

// An elliptic arc in logical space from parameter angle `from` over `sweep` (radians),
// as Béziers of at most a quarter turn; `connect` draws a line to its start.
void CMetaCanvas::EllipseArc(MetaPoint c, double rx, double ry, double from, double sweep,
                             bool connect) {
  // Angles are the ellipse's own parameter: the point at t is (c.x + rx cos t, c.y + ry sin t).
  auto at = [&](double t) { return MetaPoint{c.x + rx * std::cos(t), c.y + ry * std::sin(t)}; };
  if (connect) {
    LineToPoint(at(from));
  } else {
    MoveToPoint(at(from));
  }
  // Each piece covers at most a quarter turn, so a full turn gives 4 pieces. The epsilon keeps an
  // exact multiple of π/2 from gaining an extra piece through rounding.
  const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  // k is the usual Bézier arc factor, about 0.5523 for a quarter turn. A negative step gives a
  // negative k, which reverses the tangents with the direction.
  const double step = sweep / pieces, k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    double t0 = from + step * i, t1 = t0 + step;
    MetaPoint p0 = at(t0), p3 = at(t1);
    // The control points lie along the tangents at each end of the piece, scaled by k and the
    // radii.
    MetaPoint p1{p0.x - k * rx * std::sin(t0), p0.y + k * ry * std::cos(t0)};
    MetaPoint p2{p3.x + k * rx * std::sin(t1), p3.y - k * ry * std::cos(t1)};
    CurveTo(p1, p2, p3);
  }
}

void CMetaCanvas::Ellipse(const MetaRect& r) {
  StartShape();
  MetaPoint c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  EllipseArc(c, (r.right - r.left) / 2, (r.bottom - r.top) / 2, 0, 2 * kPi, false);
  cairo_close_path(m_cr);
  FinishShape(true);
}

void CMetaCanvas::RoundRect(const MetaRect& r, double cw, double ch) {
  StartShape();
  // The corner radii are limited to half the box. The edges are normalised, so a reversed
  // rectangle gives the same outline.
  double rx = std::min(std::fabs(cw) / 2, std::fabs(r.right - r.left) / 2);
  double ry = std::min(std::fabs(ch) / 2, std::fabs(r.bottom - r.top) / 2);
  double l = std::min(r.left, r.right), t = std::min(r.top, r.bottom);
  double rr = std::max(r.left, r.right), b = std::max(r.top, r.bottom);
  // The outline starts on the top edge and runs toward the right. Each corner arc connects to the
  // previous point with a straight line, which draws the edges between the corners.
  MoveToPoint({l + rx, t});
  EllipseArc({rr - rx, t + ry}, rx, ry, -kPi / 2, kPi / 2, true);
  EllipseArc({rr - rx, b - ry}, rx, ry, 0, kPi / 2, true);
  EllipseArc({l + rx, b - ry}, rx, ry, kPi / 2, kPi / 2, true);
  EllipseArc({l + rx, t + ry}, rx, ry, kPi, kPi / 2, true);
  cairo_close_path(m_cr);
  FinishShape(true);
}

void CMetaCanvas::ArcShape(ArcKind kind, const MetaRect& box, MetaPoint start, MetaPoint end) {
  StartShape();
  MetaPoint c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  double rx = (box.right - box.left) / 2, ry = (box.bottom - box.top) / 2;
  // A box with a zero radius draws nothing, because StartShape has already cleared any path
  // outside a bracket.
  if (rx == 0 || ry == 0) {
    FinishShape(false);
    return;
  }
  // Angles are taken in the ellipse's own parameter; counter-clockwise on a y-down
  // page is a decreasing angle.
  double a0 = std::atan2((start.y - c.y) / ry, (start.x - c.x) / rx);
  double a1 = std::atan2((end.y - c.y) / ry, (end.x - c.x) / rx);
  double sweep = a1 - a0;
  // A clockwise sweep is forced into (0, 2π] and a counter-clockwise one into [−2π, 0). For
  // example, counter-clockwise from 0 to π/2 gives −3π/2, and equal start and end angles give a
  // full turn.
  if (m_state.clockwise) {
    if (sweep <= 0) sweep += 2 * kPi;
  } else if (sweep >= 0) {
    sweep -= 2 * kPi;
  }
  // NaN angles (from non-finite input) give a full ellipse.
  if (!std::isfinite(sweep)) sweep = 2 * kPi;
  // A pie starts at the centre, so the arc connects to it and closing the path adds the second
  // radius.
  if (kind == ArcKind::Pie) MoveToPoint(c);
  const bool connect = kind == ArcKind::Pie ||
                       ((kind == ArcKind::ArcTo || m_inPath) && cairo_has_current_point(m_cr));
  if (kind == ArcKind::ArcTo && !cairo_has_current_point(m_cr)) {
    MoveToPoint(m_state.position);
  }
  EllipseArc(c, rx, ry, a0, sweep, connect || kind == ArcKind::ArcTo);
  if (kind == ArcKind::ArcTo) {
    // The position is the arc's end in logical coordinates.
    m_state.position = {c.x + rx * std::cos(a0 + sweep), c.y + ry * std::sin(a0 + sweep)};
  }
  const bool closed = kind == ArcKind::Chord || kind == ArcKind::Pie;
  if (closed) cairo_close_path(m_cr);
  FinishShape(closed);
}

// Fills the whole pixel that contains the mapped point. save and restore keep the source and the
// current path unchanged.
void CMetaCanvas::SetPixel(MetaPoint p, uint32_t color) {
  BuildMatrix();
  MetaPoint d = Map(p);
  cairo_save(m_cr);
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, std::floor(d.x), std::floor(d.y), 1, 1);
  SetColour(m_cr, color);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

void CMetaCanvas::StretchDib(const DibImage& dib, const MetaRect& src, const MetaRect& dest,
                             uint32_t rop) {
  const double sw = src.right - src.left, sh = src.bottom - src.top;
  // An empty bitmap or a zero-size source rectangle draws nothing.
  if (dib.width == 0 || dib.height == 0 || sw == 0 || sh == 0) return;
  cairo_surface_t* s = DibSurface(dib);
  if (!s) return;
  BuildMatrix();
  cairo_save(m_cr);
  cairo_new_path(m_cr);
  // The destination is mapped corner by corner, so under a rotating or shearing transform it
  // becomes a general parallelogram.
  MetaPoint corners[4] = {Map({dest.left, dest.top}), Map({dest.right, dest.top}),
                          Map({dest.right, dest.bottom}), Map({dest.left, dest.bottom})};
  cairo_move_to(m_cr, corners[0].x, corners[0].y);
  for (int i = 1; i < 4; ++i) cairo_line_to(m_cr, corners[i].x, corners[i].y);
  cairo_close_path(m_cr);
  // Picture ← source: the destination's corners map the source rectangle's corners.
  cairo_matrix_t toPicture;
  // The x unit runs along the mapped top edge per source pixel, and the y unit down the mapped
  // left edge.
  cairo_matrix_init(&toPicture, (corners[1].x - corners[0].x) / sw,
                    (corners[1].y - corners[0].y) / sw, (corners[3].x - corners[0].x) / sh,
                    (corners[3].y - corners[0].y) / sh, corners[0].x, corners[0].y);
  cairo_matrix_t pattern;
  cairo_matrix_init_translate(&pattern, src.left, src.top);
  cairo_matrix_multiply(&pattern, &pattern, &toPicture);
  // Cairo pattern matrices map user space to pattern space, hence the inversion. A destination
  // collapsed to a line cannot be inverted and draws nothing.
  if (cairo_matrix_invert(&pattern) == CAIRO_STATUS_SUCCESS) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_pattern_set_matrix(p, &pattern);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(m_cr, p);
    cairo_pattern_destroy(p);
    // The operator applies only to this fill; cairo_restore below resets it.
    cairo_set_operator(m_cr, rop == kSrcAnd      ? CAIRO_OPERATOR_MULTIPLY
                             : rop == kSrcPaint  ? CAIRO_OPERATOR_LIGHTEN
                             : rop == kSrcInvert ? CAIRO_OPERATOR_DIFFERENCE
                                                 : CAIRO_OPERATOR_OVER);
    cairo_fill(m_cr);
  }
  cairo_restore(m_cr);
  cairo_surface_destroy(s);
}

// The rectangle spans the two mapped corners, so a rotating transform still gives an axis-aligned
// box.
void CMetaCanvas::PatBlt(const MetaRect& r, uint32_t rop) {
  BuildMatrix();
  cairo_save(m_cr);
  cairo_new_path(m_cr);
  MetaPoint a = Map({r.left, r.top}), b = Map({r.right, r.bottom});
  cairo_rectangle(m_cr, a.x, a.y, b.x - a.x, b.y - a.y);
  bool paint = true;
  if (rop == kBlackness) {
    cairo_set_source_rgb(m_cr, 0, 0, 0);
  } else if (rop == kWhiteness) {
    cairo_set_source_rgb(m_cr, 1, 1, 1);
  } else if (rop == kDstInvert) {
    cairo_set_source_rgb(m_cr, 1, 1, 1);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_DIFFERENCE);
  } else {
    // Other operations fill with the brush, and a null brush leaves the area untouched.
    paint = SetBrushSource();
    if (rop == kPatInvert) cairo_set_operator(m_cr, CAIRO_OPERATOR_DIFFERENCE);
  }
  if (paint) cairo_fill(m_cr);
  cairo_restore(m_cr);
}

// Clips to the current path (which it consumes).
void CMetaCanvas::ApplyClip(bool evenOdd) {
  cairo_set_fill_rule(m_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(m_cr);
}

// Intersects with the existing clip; only RestoreDc or ResetClip widens the clip again.
void CMetaCanvas::IntersectClip(const MetaRect& r) {
  BuildMatrix();
  cairo_new_path(m_cr);
  MetaPoint a = Map({r.left, r.top}), b = Map({r.right, r.bottom});
  cairo_rectangle(m_cr, a.x, a.y, b.x - a.x, b.y - a.y);
  ApplyClip(false);
}

// Under even-odd, the huge rectangle plus the inner one clips to everything outside r.
void CMetaCanvas::ExcludeClip(const MetaRect& r) {
  BuildMatrix();
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, -kMaxCoordinate, -kMaxCoordinate, 2 * kMaxCoordinate, 2 * kMaxCoordinate);
  MetaPoint a = Map({r.left, r.top}), b = Map({r.right, r.bottom});
  cairo_rectangle(m_cr, a.x, a.y, b.x - a.x, b.y - a.y);
  ApplyClip(true);
}

void CMetaCanvas::ResetClip() { cairo_reset_clip(m_cr); }

// The rectangles are in frame (reference-device) units and use only the frame scale, not the
// logical transform. Copy resets the clip and then intersects; Or and Xor only reset it, leaving
// the picture unclipped; And intersects with the current clip; Diff excludes the rectangles.
void CMetaCanvas::ClipDeviceRects(std::span<const MetaRect> rects, int mode) {
  if (mode == kRgnCopy || mode == kRgnOr || mode == kRgnXor) cairo_reset_clip(m_cr);
  if (mode == kRgnOr || mode == kRgnXor) return;
  const double fx = m_width / (m_frame.right - m_frame.left);
  const double fy = m_height / (m_frame.bottom - m_frame.top);
  cairo_new_path(m_cr);
  if (mode == kRgnDiff) {
    cairo_rectangle(m_cr, -kMaxCoordinate, -kMaxCoordinate, 2 * kMaxCoordinate, 2 * kMaxCoordinate);
  }
  for (const MetaRect& r : rects) {
    double x = Clamp((r.left - m_frame.left) * fx), y = Clamp((r.top - m_frame.top) * fy);
    double x2 = Clamp((r.right - m_frame.left) * fx), y2 = Clamp((r.bottom - m_frame.top) * fy);
    cairo_rectangle(m_cr, x, y, x2 - x, y2 - y);
  }
  ApplyClip(mode == kRgnDiff);
}

// Starting a bracket discards any path in progress.
void CMetaCanvas::BeginPath() {
  m_inPath = true;
  cairo_new_path(m_cr);
}

void CMetaCanvas::EndPath() {
  if (!m_inPath) return;
  m_inPath = false;
  if (m_path) cairo_path_destroy(m_path);
  // The copy is in picture coordinates, because points were mapped as they were added. It replaces
  // any earlier stored path.
  m_path = cairo_copy_path(m_cr);
  cairo_new_path(m_cr);
}

void CMetaCanvas::AbortPath() {
  m_inPath = false;
  cairo_new_path(m_cr);
  if (m_path) cairo_path_destroy(m_path);
  m_path = nullptr;
}

void CMetaCanvas::CloseFigure() {
  if (m_inPath && cairo_has_current_point(m_cr)) cairo_close_path(m_cr);
}

void CMetaCanvas::FillPath(bool stroke) {
  // An open bracket is closed first. The stored path is used once: AbortPath frees it afterwards.
  if (m_inPath) EndPath();
  if (!m_path) return;
  // The points are already mapped; the matrix is rebuilt here only so LinearScale sets the pen
  // width.
  BuildMatrix();
  cairo_new_path(m_cr);
  cairo_append_path(m_cr, m_path);
  cairo_set_fill_rule(
      m_cr, m_state.fillMode == kWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  if (SetBrushSource()) cairo_fill_preserve(m_cr);
  if (stroke && SetPenStyle()) cairo_stroke_preserve(m_cr);
  cairo_new_path(m_cr);
  AbortPath();
}

void CMetaCanvas::StrokePath() {
  if (m_inPath) EndPath();
  if (!m_path) return;
  BuildMatrix();
  cairo_new_path(m_cr);
  cairo_append_path(m_cr, m_path);
  if (SetPenStyle()) cairo_stroke_preserve(m_cr);
  cairo_new_path(m_cr);
  AbortPath();
}

void CMetaCanvas::ClipPath(int mode) {
  if (m_inPath) EndPath();
  if (!m_path) return;
  // Only Copy resets the clip first. Or and Xor append the path but never clip, so the clip stays
  // as it was.
  if (mode == kRgnCopy) cairo_reset_clip(m_cr);
  cairo_new_path(m_cr);
  if (mode == kRgnDiff) {
    cairo_rectangle(m_cr, -kMaxCoordinate, -kMaxCoordinate, 2 * kMaxCoordinate, 2 * kMaxCoordinate);
  }
  cairo_append_path(m_cr, m_path);
  if (mode == kRgnAnd || mode == kRgnCopy || mode == kRgnDiff) {
    // Diff needs even-odd for the huge enclosing rectangle, and the other modes follow the state's
    // fill mode.
    ApplyClip(mode == kRgnDiff || m_state.fillMode != kWinding);
  }
  AbortPath();
}

// A face by name, weight and slant through fontconfig, cached for the picture.
cairo_font_face_t* CMetaCanvas::Face(const MetaFont& font) {
  // The key joins face name, weight and the italic flag; entries differing only in height share a
  // face.
  std::string key = font.face + '\n' + std::to_string(font.weight) + (font.italic ? "i" : "");
  if (auto it = m_faces.find(key); it != m_faces.end()) return it->second;
  if (m_faces.size() >= kMaxCachedFaces) {
    for (auto& [k, face] : m_faces) cairo_font_face_destroy(face);
    m_faces.clear();
  }
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  // An empty face name asks fontconfig for sans-serif.
  const std::string family = font.face.empty() ? "sans-serif" : font.face;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(
      pattern, FC_WEIGHT,
      FcWeightFromOpenType(std::clamp(font.weight <= 0 ? 400 : font.weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Configuration and default substitutions must run before matching, so aliases and missing
  // properties are filled in.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  // On failure Text draws only the opaque rectangle, if one was requested.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  m_faces.emplace(key, face);
  return face;
}

void CMetaCanvas::Text(MetaPoint reference, const std::string& utf8, std::span<const double> dx,
                       uint32_t options, const MetaRect* rect) {
  BuildMatrix();
  cairo_save(m_cr);
  cairo_new_path(m_cr);
  // The opaque rectangle uses the background colour. The clip lasts until the restore at the end
  // of this call.
  if (rect && (options & (kEtoOpaque | kEtoClipped))) {
    MetaPoint a = Map({rect->left, rect->top}), b = Map({rect->right, rect->bottom});
    cairo_rectangle(m_cr, a.x, a.y, b.x - a.x, b.y - a.y);
    if (options & kEtoOpaque) {
      SetColour(m_cr, m_state.bkColor);
      cairo_fill_preserve(m_cr);
    }
    if (options & kEtoClipped) cairo_clip(m_cr);
    cairo_new_path(m_cr);
  }
  cairo_font_face_t* face = Face(m_state.font);
  if (!face || utf8.empty()) {
    cairo_restore(m_cr);
    return;
  }
  cairo_set_font_face(m_cr, face);
  cairo_font_options_t* fo = cairo_font_options_create();
  // With metric hinting off, advances scale linearly with the em instead of snapping to whole
  // pixels.
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(m_cr, fo);
  cairo_font_options_destroy(fo);

  // The em in picture pixels: a negative height is the character height, a positive one
  // the cell height (ascent + descent).
  const double yScale = std::hypot(m_matrix[2], m_matrix[3]);
  const double xScale = std::hypot(m_matrix[0], m_matrix[1]);
  // A height of 0 uses −12.
  const int32_t h = m_state.font.height == 0 ? -12 : m_state.font.height;
  double em = std::fabs(double(h)) * yScale;
  cairo_font_extents_t fe;
  // A positive height is a cell height, so it is divided by ascent + descent at size 1. For
  // example, height 20 at scale 1 with a unit cell of 1.2 gives an em of about 16.7.
  if (h > 0) {
    cairo_set_font_size(m_cr, 1);
    cairo_font_extents(m_cr, &fe);
    if (fe.ascent + fe.descent > 0) em /= fe.ascent + fe.descent;
  }
  // Text whose em is below half a pixel, above four picture sides, or not finite is not drawn.
  if (!std::isfinite(em) || em < 0.5 || em > kMaxMetaSide * 4) {
    cairo_restore(m_cr);
    return;
  }
  cairo_set_font_size(m_cr, em);
  cairo_font_extents(m_cr, &fe);

  // The advances of the code points, from `dx` or the face.
  std::vector<std::string> chars;
  // Each code point is drawn separately so every character can take its own advance.
  for (size_t pos = 0; pos < utf8.size();) {
    std::string one;  // re-encoded: a malformed byte becomes U+FFFD, which Cairo accepts
    qv::AppendUtf8(one, qv::DecodeUtf8(utf8, pos));
    chars.push_back(std::move(one));
  }
  std::vector<double> advance(chars.size());
  double total = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    // Given advances are logical units scaled by xScale; characters beyond the dx array use the
    // face's own advance.
    if (i < dx.size()) {
      advance[i] = dx[i] * xScale;
    } else {
      cairo_text_extents_t te;
      cairo_text_extents(m_cr, chars[i].c_str(), &te);
      advance[i] = te.x_advance;
    }
    total += advance[i];
  }

  const bool updateCp = m_state.textAlign & kTaUpdateCp;
  // With the update flag set, text starts at the current position and the reference point is
  // ignored.
  MetaPoint origin = Map(updateCp ? m_state.position : reference);
  const uint32_t horizontal = m_state.textAlign & kTaHorizontalMask;
  const uint32_t vertical = m_state.textAlign & kTaVerticalMask;
  // Centred text shifts left by half the total advance and right-aligned text by all of it. Top
  // alignment moves the baseline down by the ascent, and bottom alignment moves it up by the
  // descent.
  double x = horizontal == kTaCenter ? -total / 2 : horizontal == kTaRight ? -total : 0;
  double baseline = vertical == kTaBaseline ? 0 : vertical == kTaBottom ? -fe.descent : fe.ascent;
  cairo_translate(m_cr, origin.x, origin.y);
  // Escapement is in tenths of a degree counter-clockwise, negated for the y-down picture: 900
  // makes the text run upward.
  cairo_rotate(m_cr, -m_state.font.escapement * kPi / 1800);
  // The background box is skipped when the opaque rectangle has already been filled.
  if (m_state.bkMode == kOpaque && !(options & kEtoOpaque)) {
    SetColour(m_cr, m_state.bkColor);
    cairo_rectangle(m_cr, x, baseline - fe.ascent, total, fe.ascent + fe.descent);
    cairo_fill(m_cr);
  }
  SetColour(m_cr, m_state.textColor);
  // Large glyphs are filled as outlines: Cairo would cache an image of em² pixels each.
  const bool outlines = em > kLargestGlyphImage;
  // show_text paints directly, while text_path adds outlines to the path. The final fill paints
  // those outlines together with any underline and strike-out bars.
  cairo_new_path(m_cr);
  double pen = x;
  for (size_t i = 0; i < chars.size(); ++i) {
    cairo_move_to(m_cr, pen, baseline);
    if (outlines) {
      cairo_text_path(m_cr, chars[i].c_str());
    } else {
      cairo_show_text(m_cr, chars[i].c_str());
    }
    pen += advance[i];
  }
  // The bars are an em/14 thick, with a minimum of 1 pixel.
  const double thickness = std::max(1.0, em / 14);
  if (m_state.font.underline) cairo_rectangle(m_cr, x, baseline + em / 10, total, thickness);
  if (m_state.font.strikeOut) cairo_rectangle(m_cr, x, baseline - em / 3, total, thickness);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
  // The position advances by the total width converted back to logical units. Centred text, or a
  // zero horizontal scale, leaves it unchanged.
  if (updateCp && horizontal != kTaCenter && xScale > 0) {
    m_state.position.x += (horizontal == kTaRight ? -total : total) / xScale;
  }
}

bool CMetaCanvas::Picture(std::vector<uint8_t>* pixels) {
  // A context error only stops later drawing; the surface keeps what was drawn.
  if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(m_surface);
  // Copies the surface into pixels as bottom-up BGR rows.
  qv::filter::Xrgb32ToBgrBottomUp(cairo_image_surface_get_data(m_surface),
                                  size_t(cairo_image_surface_get_stride(m_surface)), m_width,
                                  m_height, pixels);
  return true;
}

}  // namespace qv::office

/*
 * Plays an enhanced metafile onto a CMetaCanvas. Open checks the header record and keeps a view of
 * the bytes, together with the bounds, the handle count, the device resolution in pixels per
 * millimetre, and the frame converted to device pixels. Play needs a successful Open, and the
 * caller's bytes must stay alive because only a span is kept. Play walks the records in order,
 * each bounded by its own size field. It updates the canvas's state and an object table of pens,
 * brushes and fonts, and it issues drawing calls. A record too short for its fields is skipped,
 * and playback stops at the end-of-file record or at the first malformed size.
 */
#include "filters/office/EmfPlayer.h"

#include <bit>
#include <cmath>
#include <vector>

#include "filters/office/ObjectTable.h"
#include "platform/LeBytes.h"

namespace qv::office {
namespace {

constexpr size_t kHeaderSize = 88;
// A selected handle with this bit set names a stock object instead of a table slot.
constexpr uint32_t kStockObject = 0x80000000;
constexpr double kPi = 3.14159265358979323846;

// Record types.
enum : uint32_t {
  kHeader = 1,
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kEof = 14,
  kSetPixelV = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kExcludeClipRect = 29,
  kIntersectClipRect = 30,
  kScaleViewportExtEx = 31,
  kScaleWindowExtEx = 32,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kAngleArc = 41,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kArc = 45,
  kChord = 46,
  kPie = 47,
  kCreatePalette = 49,
  kLineTo = 54,
  kArcTo = 55,
  kSetArcDirection = 57,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokeAndFillPath = 63,
  kStrokePath = 64,
  kSelectClipPath = 67,
  kAbortPath = 68,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kStretchBlt = 77,
  kSetDiBitsToDevice = 80,
  kStretchDiBits = 81,
  kExtCreateFontIndirectW = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kCreateMonoBrush = 93,
  kCreateDibPatternBrushPt = 94,
  kExtCreatePen = 95,
};

constexpr uint32_t kSrcCopy = 0x00CC0020;
// With this option the spacing array holds x,y pairs (8 bytes per character) instead of single
// values.
constexpr uint32_t kEtoPdy = 0x2000;

// One record: reads only after Has() said the bytes are there.
struct Record {
  // U, I, F, Point and Rect read little-endian values at a byte offset without checks; F
  // reinterprets the 32 bits as a float.
  std::span<const uint8_t> bytes;
  bool Has(size_t n) const { return bytes.size() >= n; }
  uint32_t U(size_t at) const { return LoadLe32(bytes.data() + at); }
  int32_t I(size_t at) const { return int32_t(LoadLe32(bytes.data() + at)); }
  double F(size_t at) const { return double(std::bit_cast<float>(U(at))); }
  MetaPoint Point(size_t at) const { return {double(I(at)), double(I(at + 4))}; }
  MetaRect Rect(size_t at) const {
    return {double(I(at)), double(I(at + 4)), double(I(at + 8)), double(I(at + 12))};
  }
  // The `size` bytes at offset `at`, empty when they pass the record.
  std::span<const uint8_t> Span(uint64_t at, uint64_t size) const {
    // Comparing size with the remaining bytes avoids computing at + size, which could overflow.
    if (at > bytes.size() || size > bytes.size() - at) return {};
    return bytes.subspan(size_t(at), size_t(size));
  }
};

// `count` points from `at`, 32-bit or 16-bit coordinates; false when they pass the record.
bool Points(const Record& r, size_t at, uint64_t count, bool small,
            std::vector<MetaPoint>* points) {
  const size_t width = small ? 4 : 8;
  // Dividing the remaining bytes by width avoids a count*width overflow; points is resized only
  // after this passes.
  if (at > r.bytes.size() || count > (r.bytes.size() - at) / width) return false;
  points->resize(size_t(count));
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = r.bytes.data() + at + i * width;
    (*points)[i] = small
                       ? MetaPoint{double(int16_t(LoadLe16(p))), double(int16_t(LoadLe16(p + 2)))}
                       : MetaPoint{double(int32_t(LoadLe32(p))), double(int32_t(LoadLe32(p + 4)))};
  }
  return true;
}

// The bitmap of a record: its header and colours at offBmi, its bits at offBits.
bool RecordDib(const Record& r, size_t fieldsAt, DibImage* dib) {
  // At fieldsAt sit four u32 values: header offset, header size, bits offset and bits size, all
  // relative to the record.
  if (!r.Has(fieldsAt + 16)) return false;
  std::span<const uint8_t> info = r.Span(r.U(fieldsAt), r.U(fieldsAt + 4));
  std::span<const uint8_t> bits = r.Span(r.U(fieldsAt + 8), r.U(fieldsAt + 12));
  if (info.empty()) return false;
  // DecodeDib expects the header, palette and rows in one contiguous buffer, so the two pieces are
  // joined. Missing bits leave only the header, and DecodeDib then rejects the rows.
  std::vector<uint8_t> joined(info.begin(), info.end());
  joined.insert(joined.end(), bits.begin(), bits.end());
  return DecodeDib(joined, dib);
}

void SelectStock(uint32_t n, CDcState& s) {
  static const uint32_t kGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  // Stock numbers 0..4 are solid brushes from white to black, 5 is the null brush and 18 the
  // default brush. 6 is a white pen, 7 and 19 the default pen and 8 the null pen. 10..17 except 15
  // reset the font, and every other number changes nothing.
  if (n <= 4) s.brush = MetaBrush{kBsSolid, kGreys[n], 0, nullptr};
  if (n == 5) s.brush = MetaBrush{kBsNull, 0, 0, nullptr};
  if (n == 18) s.brush = MetaBrush{};
  if (n == 6) s.pen = MetaPen{kPsSolid, 0, 0xFFFFFF};
  if (n == 7 || n == 19) s.pen = MetaPen{};
  if (n == 8) s.pen = MetaPen{kPsNull, 0, 0};
  if (n >= 10 && n <= 17 && n != 15) s.font = MetaFont{};
}

MetaObject FontObject(const Record& r) {
  MetaObject o;
  o.kind = MetaObject::Kind::Font;
  MetaFont& f = o.font;
  // The caller guarantees 104 bytes. The face is the 64 bytes at 40, that is 32 UTF-16 units.
  f.height = r.I(12);
  f.escapement = r.I(20);
  f.weight = r.I(28);
  f.italic = r.bytes[32] != 0;
  f.underline = r.bytes[33] != 0;
  f.strikeOut = r.bytes[34] != 0;
  f.charset = r.bytes[35];
  f.face = Utf16LeToUtf8(r.bytes.subspan(40, 64));
  return o;
}

MetaObject BrushObject(uint32_t style, uint32_t color, uint32_t hatch) {
  MetaObject o;
  o.kind = MetaObject::Kind::Brush;
  o.brush = {style, color, hatch, nullptr};
  return o;
}

bool SetXform(const Record& r, size_t at, MetaXform* x) {
  if (!r.Has(at + 24)) return false;
  MetaXform v{r.F(at), r.F(at + 4), r.F(at + 8), r.F(at + 12), r.F(at + 16), r.F(at + 20)};
  for (double d : {v.m11, v.m12, v.m21, v.m22, v.dx, v.dy}) {
    // Any non-finite value leaves *x untouched and gives false.
    if (!std::isfinite(d)) return false;
  }
  *x = v;
  return true;
}

MetaXform Compose(const MetaXform& a, const MetaXform& b) {  // a, then b
  // Example: a is a scale by 2 and b a shift with dx 10. The point (1,0) goes to (2,0) and then
  // (12,0), and the result has m11 = 2 and dx = 10.
  return {a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
          a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
          a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

void Text(CMetaCanvas& canvas, const Record& r, bool wide) {
  if (!r.Has(76)) return;
  const uint32_t count = r.U(44), options = r.U(52);
  // count characters of 1 or 2 bytes each start at the offset in field 48. Zero characters, or any
  // that run past the record, draw nothing.
  std::span<const uint8_t> chars = r.Span(r.U(48), uint64_t(count) * (wide ? 2 : 1));
  if (chars.empty()) return;
  std::string text =
      wide ? Utf16LeToUtf8(chars) : CharsetTextToUtf8(canvas.State().font.charset, chars);
  std::vector<double> dx;
  const size_t step = options & kEtoPdy ? 8 : 4;
  // Offset 0 means no spacing array. An array that does not fit leaves dx empty; with kEtoPdy,
  // only the x value of each pair is read.
  if (r.U(72) != 0 && !r.Span(r.U(72), uint64_t(count) * step).empty()) {
    for (size_t i = 0; i < count; ++i) dx.push_back(r.I(r.U(72) + i * step));
  }
  // The reference point is at 36 and the option rectangle at 56.
  MetaRect rect = r.Rect(56);
  canvas.Text(r.Point(36), text, dx, options, &rect);
}

}  // namespace

bool CEmfPlayer::Open(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return false;
  Record h{bytes};
  const uint32_t size = h.U(4);
  // The header record must be type 1, carry the signature at 40, and have a size that is a
  // multiple of 4 and no larger than the bytes.
  if (h.U(0) != kHeader || h.U(40) != kEmfSignature || size < kHeaderSize || size % 4 != 0 ||
      size > bytes.size()) {
    return false;
  }
  m_bytes = bytes;
  m_bounds = h.Rect(8);
  m_handles = LoadLe16(bytes.data() + 56);
  const double devX = h.I(72), devY = h.I(76), mmX = h.I(80), mmY = h.I(84);
  // A missing or non-positive device or millimetre size falls back to 96 dpi, about 3.78 pixels
  // per millimetre.
  m_pxPerMmX = devX > 0 && mmX > 0 ? devX / mmX : 96 / 25.4;
  m_pxPerMmY = devY > 0 && mmY > 0 ? devY / mmY : 96 / 25.4;
  const MetaRect frame = h.Rect(24);
  // The frame is in hundredths of a millimetre. For example, right = 21000 at 3.78 px/mm gives
  // about 793.7 pixels.
  m_frameDevice = {frame.left * m_pxPerMmX / 100, frame.top * m_pxPerMmY / 100,
                   frame.right * m_pxPerMmX / 100, frame.bottom * m_pxPerMmY / 100};
  return true;
}

uint32_t CEmfPlayer::BoundsWidth() const {
  double w = m_bounds.right - m_bounds.left;
  // Empty or inverted bounds give 0, and larger sizes are clamped to 65535.
  return w > 0 ? uint32_t(std::min(w, 65535.0)) : 0;
}

uint32_t CEmfPlayer::BoundsHeight() const {
  double h = m_bounds.bottom - m_bounds.top;
  return h > 0 ? uint32_t(std::min(h, 65535.0)) : 0;
}

void CEmfPlayer::Play(CMetaCanvas& canvas) const {
  canvas.SetPixelsPerMm(m_pxPerMmX, m_pxPerMmY);
  canvas.SetFrame(m_frameDevice);
  // Every object takes a record of at least 8 bytes, so the file bounds the table.
  CObjectTable objects(std::min<size_t>(m_handles, m_bytes.size() / 8));
  std::vector<MetaPoint> points;
  std::vector<uint32_t> counts;

  size_t pos = 0;
  // Each record needs 8 bytes for its type and size. A size below 8, not a multiple of 4, or past
  // the end stops playback.
  while (m_bytes.size() - pos >= 8) {
    const uint32_t type = LoadLe32(m_bytes.data() + pos);
    const uint32_t size = LoadLe32(m_bytes.data() + pos + 4);
    if (size < 8 || size % 4 != 0 || size > m_bytes.size() - pos || type == kEof) return;
    const Record r{m_bytes.subspan(pos, size)};
    pos += size;
    CDcState& st = canvas.State();
    switch (type) {
      case kPolyBezier:
      case kPolygon:
      case kPolyline:
      case kPolyBezierTo:
      case kPolylineTo:
      case kPolyBezier16:
      case kPolygon16:
      case kPolyline16:
      case kPolyBezierTo16:
      case kPolylineTo16: {
        const bool small = type >= kPolyBezier16;
        // The 16-bit types map onto their 32-bit types by subtracting 83. For example, kPolygon16
        // (86) becomes kPolygon (3).
        const uint32_t kind = small ? type - kPolyBezier16 + kPolyBezier : type;
        // The bounds rectangle sits at 8, the point count at 24 and the points from 28.
        if (!r.Has(28) || !Points(r, 28, r.U(24), small, &points)) break;
        if (kind == kPolygon) {
          const uint32_t n = uint32_t(points.size());
          // A single polygon is passed as one count covering all points.
          canvas.Polygons(points, std::span(&n, 1), true);
        } else if (kind == kPolyline || kind == kPolylineTo) {
          canvas.Polyline(points, kind == kPolylineTo);
        } else {
          canvas.PolyBezier(points, kind == kPolyBezierTo);
        }
        break;
      }
      case kPolyPolyline:
      case kPolyPolygon:
      case kPolyPolyline16:
      case kPolyPolygon16: {
        if (!r.Has(32)) break;
        const bool small = type >= kPolyPolyline16;
        const uint64_t polys = r.U(24), total = r.U(28);
        // The per-polygon counts must fit between 32 and the record's end; dividing avoids
        // overflow.
        if (polys > (r.bytes.size() - 32) / 4) break;
        counts.resize(size_t(polys));
        uint64_t sum = 0;
        for (size_t i = 0; i < polys; ++i) sum += counts[i] = r.U(32 + 4 * i);
        // The counts must add up exactly to the total, and the points follow the counts.
        if (sum != total || !Points(r, 32 + 4 * size_t(polys), total, small, &points)) break;
        const bool closed = type == kPolyPolygon || type == kPolyPolygon16;
        canvas.Polygons(points, counts, closed);
        break;
      }
      case kSetWindowExtEx:
        if (r.Has(16)) st.windowExt = r.Point(8);
        break;
      case kSetWindowOrgEx:
        if (r.Has(16)) st.windowOrg = r.Point(8);
        break;
      case kSetViewportExtEx:
        if (r.Has(16)) st.viewportExt = r.Point(8);
        break;
      case kSetViewportOrgEx:
        if (r.Has(16)) st.viewportOrg = r.Point(8);
        break;
      case kScaleViewportExtEx:
      case kScaleWindowExtEx:
        if (r.Has(24) && r.I(12) != 0 && r.I(20) != 0) {
          MetaPoint& e = type == kScaleWindowExtEx ? st.windowExt : st.viewportExt;
          // Each axis is scaled by numerator over denominator, with the numerators at 8 and 16 and
          // the denominators at 12 and 20. For example, extents (100,50) with 3/2 and 1/1 become
          // (150,50).
          e.x = e.x * r.I(8) / r.I(12);
          e.y = e.y * r.I(16) / r.I(20);
        }
        break;
      case kSetPixelV:
        if (r.Has(20)) canvas.SetPixel(r.Point(8), r.U(16));
        break;
      case kSetMapMode:
        if (r.Has(12)) st.mapMode = r.I(8);
        break;
      case kSetBkMode:
        if (r.Has(12)) st.bkMode = r.I(8);
        break;
      case kSetPolyFillMode:
        if (r.Has(12)) st.fillMode = r.I(8);
        break;
      case kSetTextAlign:
        if (r.Has(12)) st.textAlign = r.U(8);
        break;
      case kSetTextColor:
        if (r.Has(12)) st.textColor = r.U(8);
        break;
      case kSetBkColor:
        if (r.Has(12)) st.bkColor = r.U(8);
        break;
      case kSetArcDirection:
        // Only 2 sets clockwise; any other value sets counter-clockwise.
        if (r.Has(12)) st.clockwise = r.U(8) == 2;
        break;
      case kMoveToEx:
        if (r.Has(16)) canvas.MoveTo(r.Point(8));
        break;
      case kLineTo:
        if (r.Has(16)) canvas.LineTo(r.Point(8));
        break;
      case kExcludeClipRect:
        if (r.Has(24)) canvas.ExcludeClip(r.Rect(8));
        break;
      case kIntersectClipRect:
        if (r.Has(24)) canvas.IntersectClip(r.Rect(8));
        break;
      case kSaveDc:
        canvas.SaveDc();
        break;
      case kRestoreDc:
        if (r.Has(12)) canvas.RestoreDc(r.I(8));
        break;
      case kSetWorldTransform:
        // A non-finite matrix leaves the world transform unchanged.
        SetXform(r, 8, &st.world);
        break;
      case kModifyWorldTransform: {
        MetaXform x;
        if (!r.Has(36) || !SetXform(r, 8, &x)) break;
        // Mode 1 resets to identity but still needs a finite matrix. Mode 2 applies x before the
        // current transform, mode 3 applies it after, and mode 4 replaces the transform; other
        // modes change nothing.
        switch (r.U(32)) {
          case 1:
            st.world = MetaXform();
            break;
          case 2:
            st.world = Compose(x, st.world);
            break;
          case 3:
            st.world = Compose(st.world, x);
            break;
          case 4:
            st.world = x;
            break;
          default:
            break;
        }
        break;
      }
      case kSelectObject:
        if (!r.Has(12)) break;
        if (r.U(8) & kStockObject) {
          SelectStock(r.U(8) & ~kStockObject, st);
        } else {
          objects.Select(r.U(8), st);
        }
        break;
      case kDeleteObject:
        if (r.Has(12)) objects.Remove(r.U(8));
        break;
      case kCreatePen:
        if (r.Has(28)) {
          MetaObject o;
          o.kind = MetaObject::Kind::Pen;
          // The handle is at 8, the style at 12 and the width's x at 16, used as a magnitude; the
          // colour is at 24.
          o.pen = {r.U(12), double(std::abs(double(r.I(16)))), r.U(24)};
          objects.Put(r.U(8), std::move(o));
        }
        break;
      case kExtCreatePen:
        if (r.Has(52)) {
          MetaObject o;
          o.kind = MetaObject::Kind::Pen;
          o.pen = {r.U(28), double(r.U(32)), r.U(40)};
          // An extended pen whose brush style (at 36) is null draws nothing, so it becomes a null
          // pen.
          if (r.U(36) == kBsNull) o.pen.style = kPsNull;
          objects.Put(r.U(8), std::move(o));
        }
        break;
      case kCreateBrushIndirect:
        if (r.Has(24)) objects.Put(r.U(8), BrushObject(r.U(12), r.U(16), r.U(20)));
        break;
      case kCreateMonoBrush:
      case kCreateDibPatternBrushPt: {
        if (!r.Has(32)) break;
        // A mono brush is handled like a DIB pattern. When the bitmap does not decode, the slot
        // still gets a solid black brush, so the handle stays usable.
        MetaObject o = BrushObject(kBsDibPattern, 0, 0);
        auto dib = std::make_shared<DibImage>();
        if (RecordDib(r, 16, dib.get())) {
          o.brush.pattern = std::move(dib);
        } else {
          o.brush.style = kBsSolid;
        }
        objects.Put(r.U(8), std::move(o));
        break;
      }
      case kExtCreateFontIndirectW:
        if (r.Has(104)) objects.Put(r.U(8), FontObject(r));
        break;
      case kCreatePalette:
        if (r.Has(12)) {
          MetaObject o;
          // A palette fills its slot so later handles and deletions stay consistent, but selecting
          // it changes nothing.
          o.kind = MetaObject::Kind::Other;
          objects.Put(r.U(8), std::move(o));
        }
        break;
      case kRectangle:
        if (r.Has(24)) canvas.Rectangle(r.Rect(8));
        break;
      case kEllipse:
        if (r.Has(24)) canvas.Ellipse(r.Rect(8));
        break;
      case kRoundRect:
        if (r.Has(32)) canvas.RoundRect(r.Rect(8), r.I(24), r.I(28));
        break;
      case kArc:
      case kChord:
      case kPie:
      case kArcTo:
        if (r.Has(40)) {
          const ArcKind kind = type == kArc     ? ArcKind::Arc
                               : type == kChord ? ArcKind::Chord
                               : type == kPie   ? ArcKind::Pie
                                                : ArcKind::ArcTo;
          canvas.ArcShape(kind, r.Rect(8), r.Point(24), r.Point(32));
        }
        break;
      case kAngleArc: {
        if (!r.Has(28)) break;
        const MetaPoint c = r.Point(8);
        // The radius is an unsigned value at 16, and the start and sweep angles are float degrees.
        const double radius = r.U(16), start = r.F(20) * kPi / 180, sweep = r.F(24) * kPi / 180;
        if (!std::isfinite(start) || !std::isfinite(sweep) || sweep == 0) break;
        const MetaRect box{c.x - radius, c.y - radius, c.x + radius, c.y + radius};
        const bool clockwise = st.clockwise;
        // The arc direction is set from the sign of the sweep only for this call and is restored
        // afterwards.
        st.clockwise = sweep < 0;  // angles count counter-clockwise on a y-up page
        canvas.ArcShape(
            ArcKind::ArcTo, box, {c.x + radius * std::cos(start), c.y - radius * std::sin(start)},
            {c.x + radius * std::cos(start + sweep), c.y - radius * std::sin(start + sweep)});
        canvas.State().clockwise = clockwise;
        break;
      }
      case kBeginPath:
        canvas.BeginPath();
        break;
      case kEndPath:
        canvas.EndPath();
        break;
      case kCloseFigure:
        canvas.CloseFigure();
        break;
      case kFillPath:
        canvas.FillPath(false);
        break;
      case kStrokeAndFillPath:
        canvas.FillPath(true);
        break;
      case kStrokePath:
        canvas.StrokePath();
        break;
      case kAbortPath:
        canvas.AbortPath();
        break;
      case kSelectClipPath:
        if (r.Has(12)) canvas.ClipPath(r.I(8));
        break;
      case kExtSelectClipRgn: {
        if (!r.Has(16)) break;
        const uint32_t dataSize = r.U(8);
        const int mode = r.I(12);
        // The region data starts at 16. Data shorter than its 32-byte header holds no rectangles,
        // and only copy mode then acts, by resetting the clip.
        std::span<const uint8_t> data = r.Span(16, dataSize);
        if (data.size() < 32) {
          if (mode == kRgnCopy) canvas.ResetClip();
          break;
        }
        const Record region{data};
        // The rectangle count at 8 is clamped to the 16-byte rectangles that actually follow the
        // header.
        const uint64_t count = std::min<uint64_t>(region.U(8), (data.size() - 32) / 16);
        std::vector<MetaRect> rects;
        for (size_t i = 0; i < count; ++i) rects.push_back(region.Rect(32 + 16 * i));
        canvas.ClipDeviceRects(rects, mode);
        break;
      }
      case kBitBlt:
      case kStretchBlt: {
        if (!r.Has(type == kBitBlt ? 100 : 108)) break;
        const MetaPoint d = r.Point(24);
        // The destination corner is at 24 with its size at 32 and 36, the raster operation is at
        // 40, and the bitmap fields start at 84.
        const MetaRect dest{d.x, d.y, d.x + r.I(32), d.y + r.I(36)};
        DibImage dib;
        if (r.U(88) == 0 || !RecordDib(r, 84, &dib)) {  // no source: a pattern blit
          canvas.PatBlt(dest, r.U(40));
          break;
        }
        const double sx = r.I(44), sy = r.I(48);
        const double sw = type == kBitBlt ? r.I(32) : r.I(100);
        const double sh = type == kBitBlt ? r.I(36) : r.I(104);
        // For a bottom-up bitmap the source rectangle is flipped. For example, height 100 with sy
        // 0 and sh 20 gives a top of 80.
        const double top = dib.topDown ? sy : double(dib.height) - sy - sh;
        canvas.StretchDib(dib, {sx, top, sx + sw, top + sh}, dest, r.U(40));
        break;
      }
      case kStretchDiBits:
      case kSetDiBitsToDevice: {
        // The destination point is at 24, the source rectangle at 32..44 and the bitmap fields at
        // 48. Only StretchDIBits has a raster operation (68) and a destination size (72, 76);
        // SetDIBitsToDevice copies at the source size.
        if (!r.Has(type == kStretchDiBits ? 80 : 76)) break;
        DibImage dib;
        if (!RecordDib(r, 48, &dib)) break;
        const MetaPoint d = r.Point(24);
        const double sx = r.I(32), sy = r.I(36), sw = r.I(40), sh = r.I(44);
        const double dw = type == kStretchDiBits ? r.I(72) : sw;
        const double dh = type == kStretchDiBits ? r.I(76) : sh;
        const double top = dib.topDown ? sy : double(dib.height) - sy - sh;
        canvas.StretchDib(dib, {sx, top, sx + sw, top + sh}, {d.x, d.y, d.x + dw, d.y + dh},
                          type == kStretchDiBits ? r.U(68) : kSrcCopy);
        break;
      }
      case kExtTextOutA:
        Text(canvas, r, false);
        break;
      case kExtTextOutW:
        Text(canvas, r, true);
        break;
      default:
        break;  // skipped by its size
    }
  }
}

}  // namespace qv::office

/*
 * Plays Windows metafiles into a CMetaCanvas. Open checks the optional placeable header and the
 * metafile header, then keeps the span of records. WindowExtent and Play both walk that span
 * through ForEachRecord, which hands each record's 16-bit parameters to a callback wrapped in
 * Params. Play first maps the given window onto the whole canvas, then applies each record to the
 * canvas and its device-context state. A CObjectTable bounded by the record bytes holds the pens,
 * brushes, fonts and placeholders that select and delete records refer to, and unknown functions
 * are skipped by their size.
 */
#include "filters/office/WmfPlayer.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "filters/office/ObjectTable.h"
#include "platform/LeBytes.h"

namespace qv::office {
namespace {

constexpr size_t kPlaceableSize = 22, kHeaderSize = 18;

// Record functions.
enum : uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kSetBkMode = 0x0102,
  kSetPolyFillMode = 0x0106,
  kRestoreDc = 0x0127,
  kSelectClipRegion = 0x012C,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kDibCreatePatternBrush = 0x0142,
  kDeleteObject = 0x01F0,
  kCreatePatternBrush = 0x01F9,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kOffsetWindowOrg = 0x020F,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kScaleWindowExt = 0x0410,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kSetPixel = 0x041F,
  kTextOut = 0x0521,
  kPolyPolygon = 0x0538,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kArc = 0x0817,
  kPie = 0x081A,
  kChord = 0x0830,
  kExtTextOut = 0x0A32,
  kDibBitBlt = 0x0940,
  kDibStretchBlt = 0x0B41,
  kSetDibToDev = 0x0D33,
  kStretchDib = 0x0F43,
  kCreatePalette = 0x00F7,
  kCreateRegion = 0x06FF,
};

constexpr uint32_t kSrcCopy = 0x00CC0020;

// One record's parameters: 16-bit words, read only after Has() said they are there.
struct Params {
  std::span<const uint8_t> bytes;
  size_t Count() const { return bytes.size() / 2; }
  bool Has(size_t words) const { return Count() >= words; }
  // S, U and U32 read without bounds checks. U32(i) takes words i and i+1, with word i as the low
  // half.
  int16_t S(size_t i) const { return int16_t(LoadLe16(bytes.data() + 2 * i)); }
  uint16_t U(size_t i) const { return LoadLe16(bytes.data() + 2 * i); }
  uint32_t U32(size_t i) const { return LoadLe32(bytes.data() + 2 * i); }
  // Records store y before x, so YX(i) takes y from word i and x from word i+1.
  MetaPoint YX(size_t i) const { return {double(S(i + 1)), double(S(i))}; }
  // bottom, right, top, left from word i
  MetaRect Brtl(size_t i) const {
    return {double(S(i + 3)), double(S(i + 2)), double(S(i + 1)), double(S(i))};
  }
  // Yields the bytes from a word onward, or an empty span when that word lies past the end, so a
  // decoder given it sees no data instead of reading beyond the record.
  std::span<const uint8_t> From(size_t word) const {
    return word * 2 <= bytes.size() ? bytes.subspan(word * 2) : std::span<const uint8_t>();
  }
};

// Calls `visit` with each record's function and parameters until EOF or a record whose
// size is below 3 words or runs past the bytes.
void ForEachRecord(std::span<const uint8_t> records,
                   const std::function<bool(uint16_t, const Params&)>& visit) {
  size_t pos = 0;
  // Each record needs at least the 6-byte size and function. The size counts 16-bit words, so 3
  // words make a 6-byte record with no parameters, and the multiplication is done in 64 bits so a
  // huge word count cannot wrap.
  while (records.size() - pos >= 6) {
    const uint64_t size = uint64_t(LoadLe32(records.data() + pos)) * 2;
    const uint16_t function = LoadLe16(records.data() + pos + 4);
    if (size < 6 || size > records.size() - pos || function == kEof) return;
    // A false return from visit stops the walk, which WindowExtent uses after its first match.
    if (!visit(function, Params{records.subspan(pos + 6, size_t(size) - 6)})) return;
    pos += size_t(size);
  }
}

// (x, y) pairs from word `at`; false when fewer than `count` are in the record.
bool Points(const Params& p, size_t at, size_t count, std::vector<MetaPoint>* points) {
  // `at` is checked first so Count() - at cannot underflow. Each point takes 2 words, so 10 words
  // from `at` 1 hold at most 4 points.
  if (at > p.Count() || count > (p.Count() - at) / 2) return false;
  points->resize(count);
  for (size_t i = 0; i < count; ++i) {
    (*points)[i] = {double(p.S(at + 2 * i)), double(p.S(at + 2 * i + 1))};
  }
  return true;
}

// The DIB of a blit record: source (x, y, width, height in bitmap pixels, y from the
// bottom of a bottom-up bitmap) into the logical destination.
void Blit(CMetaCanvas& canvas, std::span<const uint8_t> bits, double sx, double sy, double sw,
          double sh, const MetaRect& dest, uint32_t rop) {
  DibImage dib;
  if (!DecodeDib(bits, &dib)) return;
  // For a bottom-up DIB the source y is measured from the bottom, so a 100-row bitmap with sy 10
  // and sh 20 reads rows starting 70 from the top.
  const double top = dib.topDown ? sy : double(dib.height) - sy - sh;
  canvas.StretchDib(dib, {sx, top, sx + sw, top + sh}, dest, rop);
}

MetaObject PenObject(const Params& p) {
  MetaObject o;
  o.kind = MetaObject::Kind::Pen;
  // Style comes from word 0, width from the absolute value of the x in word 1, and color from
  // words 3 and 4; word 2 is not read.
  o.pen = {p.U(0), double(std::abs(int(p.S(1)))), p.U32(3)};
  return o;
}

MetaObject BrushObject(uint32_t style, uint32_t color, uint32_t hatch) {
  MetaObject o;
  o.kind = MetaObject::Kind::Brush;
  o.brush.style = style;
  o.brush.color = color;
  o.brush.hatch = hatch;
  return o;
}

MetaObject FontObject(const Params& p) {
  MetaObject o;
  o.kind = MetaObject::Kind::Font;
  MetaFont& f = o.font;
  f.height = p.S(0);
  f.escapement = p.S(2);
  f.weight = p.S(4);
  // The caller's 19-byte check covers these single-byte fields. The face name is at most 32 bytes
  // from byte 18, clamped to the record, and is converted with charset 0.
  f.italic = p.bytes[10] != 0;
  f.underline = p.bytes[11] != 0;
  f.strikeOut = p.bytes[12] != 0;
  f.charset = p.bytes[13];
  f.face = CharsetTextToUtf8(0, p.bytes.subspan(18, std::min<size_t>(32, p.bytes.size() - 18)));
  return o;
}

}  // namespace

bool CWmfPlayer::Open(std::span<const uint8_t> bytes) {
  size_t at = 0;
  // The placeable header is recognised only by its key at offset 0 with all 22 bytes present;
  // without it, the metafile header starts at byte 0.
  m_placeable = bytes.size() >= kPlaceableSize && LoadLe32(bytes.data()) == kWmfPlaceableKey;
  if (m_placeable) {
    const uint8_t* h = bytes.data();
    // Box values are read from offsets 6 to 12 as signed 16-bit numbers, in left, top, right,
    // bottom order.
    m_box = {double(int16_t(LoadLe16(h + 6))), double(int16_t(LoadLe16(h + 8))),
             double(int16_t(LoadLe16(h + 10))), double(int16_t(LoadLe16(h + 12)))};
    m_unitsPerInch = LoadLe16(h + 14);
    at = kPlaceableSize;
  }
  // bytes.size() is at least `at` here, since `at` is nonzero only when 22 bytes are present, so
  // the subtraction cannot wrap.
  if (bytes.size() - at < kHeaderSize) return false;
  const uint8_t* h = bytes.data() + at;
  const uint16_t type = LoadLe16(h), headerWords = LoadLe16(h + 2);
  // The header-size field must equal 9 words; types 1 and 2 are accepted alike.
  if ((type != 1 && type != 2) || headerWords != kHeaderSize / 2) return false;
  m_objects = LoadLe16(h + 10);
  // Records run to the end of the bytes. The header's size field does not trim them; the EOF
  // record or a bad record size ends the walk.
  m_records = bytes.subspan(at + kHeaderSize);
  return true;
}

MetaPoint CWmfPlayer::WindowExtent() const {
  MetaPoint extent;
  // The extent stays {0, 0} when no record sets it with at least two words.
  ForEachRecord(m_records, [&](uint16_t function, const Params& p) {
    if (function != kSetWindowExt || !p.Has(2)) return true;
    extent = p.YX(0);
    return false;
  });
  return extent;
}

void CWmfPlayer::Play(CMetaCanvas& canvas, const MetaRect& window) const {
  CDcState& s = canvas.State();
  // The window fills the picture whatever the records say of map mode and viewport.
  s.mapMode = kMmAnisotropic;
  // A window of 0..1000 by 0..500 on a 200 by 100 canvas maps logical (500, 250) to pixel (100,
  // 50), until a record changes the window.
  s.viewportOrg = {0, 0};
  s.viewportExt = {double(canvas.Width()), double(canvas.Height())};
  s.windowOrg = {window.left, window.top};
  s.windowExt = {window.right - window.left, window.bottom - window.top};
  // Every object takes a record of at least 6 bytes, so the file bounds the table.
  CObjectTable objects(std::min<size_t>(m_objects, m_records.size() / 6));
  std::vector<MetaPoint> points;

  ForEachRecord(m_records, [&](uint16_t function, const Params& p) {
    CDcState& st = canvas.State();  // SaveDC and RestoreDC replace the state
    switch (function) {
      case kSaveDc:
        canvas.SaveDc();
        break;
      case kRestoreDc:
        if (p.Has(1)) canvas.RestoreDc(p.S(0));
        break;
      case kSetBkMode:
        if (p.Has(1)) st.bkMode = p.U(0);
        break;
      case kSetPolyFillMode:
        if (p.Has(1)) st.fillMode = p.U(0);
        break;
      case kSetTextAlign:
        if (p.Has(1)) st.textAlign = p.U(0);
        break;
      case kSetBkColor:
        if (p.Has(2)) st.bkColor = p.U32(0);
        break;
      case kSetTextColor:
        if (p.Has(2)) st.textColor = p.U32(0);
        break;
      case kSetWindowOrg:
        if (p.Has(2)) st.windowOrg = p.YX(0);
        break;
      case kSetWindowExt:
        if (p.Has(2)) st.windowExt = p.YX(0);
        break;
      case kOffsetWindowOrg:
        // Word 1 is added to x and word 0 to y.
        if (p.Has(2)) st.windowOrg.x += p.S(1), st.windowOrg.y += p.S(0);
        break;
      case kScaleWindowExt:  // y denominator, y numerator, x denominator, x numerator
        if (p.Has(4) && p.S(0) != 0 && p.S(2) != 0) {
          // An extent of 1000 with numerator 3 and denominator 2 becomes 1500. A zero denominator
          // skips the whole record.
          st.windowExt.x = st.windowExt.x * p.S(3) / p.S(2);
          st.windowExt.y = st.windowExt.y * p.S(1) / p.S(0);
        }
        break;
      case kMoveTo:
        if (p.Has(2)) canvas.MoveTo(p.YX(0));
        break;
      case kLineTo:
        if (p.Has(2)) canvas.LineTo(p.YX(0));
        break;
      case kPolyline:
      case kPolygon:
        // Word 0 is the point count, and the points follow from word 1. A count larger than the
        // record holds drops the record.
        if (p.Has(1) && Points(p, 1, p.U(0), &points)) {
          if (function == kPolyline) {
            canvas.Polyline(points, false);
          } else {
            const uint32_t count = uint32_t(points.size());
            // A single polygon goes through Polygons with a one-element count list and is filled.
            canvas.Polygons(points, std::span(&count, 1), true);
          }
        }
        break;
      case kPolyPolygon: {
        // Word 0 is the polygon count, then one point count per polygon, then all points. Counts 3
        // and 4 need 14 words of points starting at word 3.
        if (!p.Has(1) || !p.Has(1 + size_t(p.U(0)))) break;
        std::vector<uint32_t> counts(p.U(0));
        size_t total = 0;
        for (size_t i = 0; i < counts.size(); ++i) total += counts[i] = p.U(1 + i);
        if (Points(p, 1 + counts.size(), total, &points)) canvas.Polygons(points, counts, true);
        break;
      }
      case kRectangle:
        if (p.Has(4)) canvas.Rectangle(p.Brtl(0));
        break;
      case kEllipse:
        if (p.Has(4)) canvas.Ellipse(p.Brtl(0));
        break;
      case kRoundRect:
        // The bounds are the four words from word 2; words 1 and 0 are passed as the corner sizes,
        // in that order.
        if (p.Has(6)) canvas.RoundRect(p.Brtl(2), p.S(1), p.S(0));
        break;
      case kArc:
      case kPie:
      case kChord:
        // The bounding box is in words 4 to 7; the points from words 2–3 and then 0–1 are passed
        // after it.
        if (p.Has(8)) {
          canvas.ArcShape(function == kArc   ? ArcKind::Arc
                          : function == kPie ? ArcKind::Pie
                                             : ArcKind::Chord,
                          p.Brtl(4), p.YX(2), p.YX(0));
        }
        break;
      case kSetPixel:
        // The color is in words 0 and 1, and the point in words 2 and 3.
        if (p.Has(4)) canvas.SetPixel(p.YX(2), p.U32(0));
        break;
      case kIntersectClipRect:
        if (p.Has(4)) canvas.IntersectClip(p.Brtl(0));
        break;
      case kExcludeClipRect:
        if (p.Has(4)) canvas.ExcludeClip(p.Brtl(0));
        break;
      case kSelectClipRegion:  // regions are not decoded: the clip is lifted
        canvas.ResetClip();
        break;
      case kTextOut: {
        if (!p.Has(1)) break;
        // The text is padded to whole words. A length of 5 takes 3 words, so y and x follow at
        // words 4 and 5 and the record needs 6 words.
        const size_t length = p.U(0), words = (length + 1) / 2;
        if (!p.Has(1 + words + 2)) break;
        std::string text = CharsetTextToUtf8(st.font.charset, p.bytes.subspan(2, length));
        canvas.Text(p.YX(1 + words), text, {}, 0, nullptr);
        break;
      }
      case kExtTextOut: {
        if (!p.Has(4)) break;
        const size_t length = p.U(2);
        const uint32_t options = p.U(3);
        size_t at = 4;
        MetaRect rect;
        // Only opaque or clipped output carries a rectangle in words 4 to 7, and then the text
        // starts at word 8 instead of 4.
        const bool hasRect = options & (CMetaCanvas::kEtoOpaque | CMetaCanvas::kEtoClipped);
        if (hasRect) {
          if (!p.Has(8)) break;
          rect = {double(p.S(4)), double(p.S(5)), double(p.S(6)), double(p.S(7))};
          at = 8;
        }
        // The text must fit in the bytes after the fixed words, or the record is dropped.
        if (length > p.bytes.size() - 2 * at) break;
        std::string text = CharsetTextToUtf8(st.font.charset, p.bytes.subspan(2 * at, length));
        std::vector<double> dx;
        // Per-character advances follow the padded text: length 3 from word 4 puts them at word 6.
        // They are used only when all of them are present; otherwise the canvas gets an empty
        // list.
        const size_t dxAt = at + (length + 1) / 2;
        if (p.Has(dxAt + length)) {
          for (size_t i = 0; i < length; ++i) dx.push_back(p.S(dxAt + i));
        }
        canvas.Text(p.YX(0), text, dx, options, hasRect ? &rect : nullptr);
        break;
      }
      case kPatBlt:
        if (p.Has(6)) {
          // The raster operation is in words 0–1, then height, width, y and x in words 2 to 5.
          const double x = p.S(5), y = p.S(4);
          canvas.PatBlt({x, y, x + p.S(3), y + p.S(2)}, p.U32(0));
        }
        break;
      case kDibBitBlt:
        if (p.Count() == 9) {  // no bitmap: a pattern blit
          const double x = p.S(8), y = p.S(7);
          canvas.PatBlt({x, y, x + p.S(6), y + p.S(5)}, p.U32(0));
        } else if (p.Has(8)) {
          // With a bitmap, words 4–7 give the destination height, width, y and x, and words 2–3
          // give the source y and x. The DIB starts at word 8.
          const double x = p.S(7), y = p.S(6), w = p.S(5), h = p.S(4);
          Blit(canvas, p.From(8), p.S(3), p.S(2), w, h, {x, y, x + w, y + h}, p.U32(0));
        }
        break;
      case kDibStretchBlt:
        // The 11-word form carries no bitmap and is drawn as a pattern blit, like the 9-word
        // DibBitBlt.
        if (p.Count() == 11) {
          const double x = p.S(10), y = p.S(9);
          canvas.PatBlt({x, y, x + p.S(8), y + p.S(7)}, p.U32(0));
        } else if (p.Has(10)) {
          // The DIB follows at word 10. The destination width and height come from words 7 and 6,
          // and the source rectangle from words 5 to 2.
          const double x = p.S(9), y = p.S(8);
          Blit(canvas, p.From(10), p.S(5), p.S(4), p.S(3), p.S(2), {x, y, x + p.S(7), y + p.S(6)},
               p.U32(0));
        }
        break;
      case kStretchDib:
        // The DIB starts at word 11, after the source and destination rectangles.
        if (p.Has(11)) {
          const double x = p.S(10), y = p.S(9);
          Blit(canvas, p.From(11), p.S(6), p.S(5), p.S(4), p.S(3), {x, y, x + p.S(8), y + p.S(7)},
               p.U32(0));
        }
        break;
      case kSetDibToDev:
        if (p.Has(9)) {
          const double x = p.S(8), y = p.S(7), w = p.S(6), h = p.S(5);
          // Source and destination share the width and height from words 6 and 5.
          Blit(canvas, p.From(9), p.S(4), p.S(3), w, h, {x, y, x + w, y + h}, kSrcCopy);
        }
        break;
      case kCreatePenIndirect:
        if (p.Has(5)) objects.Add(PenObject(p));
        break;
      case kCreateBrushIndirect:
        if (p.Has(4)) objects.Add(BrushObject(p.U(0), p.U32(1), p.U(3)));
        break;
      case kDibCreatePatternBrush: {
        MetaObject o = BrushObject(kBsDibPattern, 0, 0);
        auto dib = std::make_shared<DibImage>();
        // A DIB that fails to decode still adds a solid brush, so the creation record still takes
        // an object slot.
        if (p.Has(2) && DecodeDib(p.From(2), dib.get())) {
          o.brush.pattern = std::move(dib);
        } else {
          o.brush.style = kBsSolid;
        }
        objects.Add(std::move(o));
        break;
      }
      case kCreatePatternBrush:  // device-dependent bitmaps are not decoded: grey
        objects.Add(BrushObject(kBsSolid, 0x808080, 0));
        break;
      case kCreateFontIndirect:
        // FontObject reads bytes up to 13 and the face from byte 18, hence the 19-byte minimum.
        if (p.bytes.size() >= 19) objects.Add(FontObject(p));
        break;
      case kCreatePalette:
      case kCreateRegion: {
        MetaObject o;
        // Palettes and regions are not decoded, but each still occupies a slot, so later select
        // and delete indices keep pointing at the right objects.
        o.kind = MetaObject::Kind::Other;
        objects.Add(std::move(o));
        break;
      }
      case kSelectObject:
        if (p.Has(1)) objects.Select(p.U(0), st);
        break;
      case kDeleteObject:
        if (p.Has(1)) objects.Remove(p.U(0));
        break;
      default:
        break;  // skipped by its size
    }
    return true;
  });
}

}  // namespace qv::office

// The metafile players: metafiles written in code, drawn, and checked pixel by pixel.
#include <gtest/gtest.h>

#include <string>

#include "MetafileBuilder.h"
#include "filters/office/MetafilePicture.h"

namespace {

using namespace qvtest;
using qv::office::DrawMetafile;
using qv::office::MetaDrawing;

// Colours in COLORREF order, red in the low byte and blue in the third, which is the order Pixel
// returns, so they compare directly with its result.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// The COLORREF of the preview pixel at (x, y), y counted from the top.
uint32_t Pixel(const MetaDrawing& d, uint32_t x, uint32_t y) {
  // Rows are stored bottom row first at exactly width × 3 bytes each, with no padding, so row y
  // from the top is stored row height − 1 − y. In a drawing 100 high, y 10 reads stored row 89.
  const uint8_t* p = d.pixels.data() + (size_t(d.height - 1 - y) * d.width + x) * 3;
  // Each pixel's bytes run blue, green, red, so p[2] becomes the low byte of the COLORREF and p[0]
  // the third.
  return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

// A false result from DrawMetafile is only a non-fatal failure here and d is still returned, so
// callers check the size with ASSERT before reading pixels.
MetaDrawing Draw(const Bytes& bytes, uint32_t maxWidth = 100, uint32_t maxHeight = 100) {
  MetaDrawing d;
  EXPECT_TRUE(DrawMetafile(bytes, maxWidth, maxHeight, &d));
  return d;
}

TEST(Metafile, DrawingSizes) {
  struct Case {
    uint32_t width, height, maxWidth, maxHeight, drawnWidth, drawnHeight;
  } cases[] = {
      {0, 0, 100, 150, 512, 512},        // no size: square, at least 512
      {0, 7, 2048, 100, 2048, 2048},     // square of the larger maximum
      {192, 96, 100, 150, 192, 96},      // small drawings keep their size
      {1000, 600, 100, 150, 512, 307},   // both sides large: within 512 × 512
      {1000, 300, 100, 150, 1000, 300},  // one side small: as it is
      {65535, 10, 100, 150, 4096, 1},    // a long side within 4096
      {65535, 65535, 2048, 2048, 512, 512}, {5000, 400, 100, 150, 4096, 327},
  };
  for (const Case& c : cases) {
    // The expectations show how sizes are derived. 1000 × 600 fitted to 512 wide gives 600 × 512 /
    // 1000 = 307.2, stored as 307. 5000 × 400 fitted to 4096 gives 327.68, stored as 327, so the
    // height is truncated rather than rounded. 65535 × 10 gives 0.625, yet 1 is expected, so a
    // side never drops to zero.
    auto size = qv::office::MetafileDrawingSize(c.width, c.height, c.maxWidth, c.maxHeight);
    EXPECT_EQ(size.width, c.drawnWidth) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.drawnHeight) << c.width << "x" << c.height;
  }
}

TEST(Metafile, WmfShapesObjectsAndState) {
  // 2 × 1 inches at 1440 units per inch: 192 × 96 pixels at 96 dpi.
  MetaDrawing d = Draw(LeftHalfRed(2880, 1440).Build(0, 0, 2880, 1440, 1440), 192, 96);
  EXPECT_EQ(d.sourceWidth, 192u);
  EXPECT_EQ(d.sourceHeight, 96u);
  ASSERT_EQ(d.width, 192u);
  ASSERT_EQ(d.height, 96u);
  // The red edge lies between x 90 and x 100, about half of 192 pixels; Pixel does no bounds
  // check, so the sizes above are asserted first.
  EXPECT_EQ(Pixel(d, 10, 10), kRed);
  EXPECT_EQ(Pixel(d, 90, 90), kRed);
  EXPECT_EQ(Pixel(d, 100, 10), kWhite);

  struct Case {
    const char* what;
    WmfBuilder records;
    uint32_t inside, outside;  // at (25, 50) and (75, 50) of 100 × 100
  } cases[] = {
      // Slot 0 is freed and the blue brush takes it (the lowest free slot).
      {"lowest free slot",
       WmfBuilder()
           .NullPen()
           .SolidBrush(kRed)
           .Record(0x01F0, {0})
           .SolidBrush(kBlue)
           .Select(0)
           .Rectangle(0, 0, 50, 100),
       kBlue, kWhite},
      {"RestoreDC puts the white brush back",
       WmfBuilder()
           .NullPen()
           .Select(0)
           .Record(0x001E, {})
           .SolidBrush(kRed)
           .Select(1)
           .Record(0x0127, {-1})
           .Rectangle(0, 0, 100, 100),
       kWhite, kWhite},
      {"clip rectangle",
       WmfBuilder()
           .NullPen()
           .Select(0)
           .SolidBrush(kRed)
           .Select(1)
           .Record(0x0416, {100, 50, 0, 0})
           .Rectangle(0, 0, 100, 100),
       kRed, kWhite},
      {"excluded rectangle",
       WmfBuilder()
           .NullPen()
           .Select(0)
           .SolidBrush(kRed)
           .Select(1)
           .Record(0x0415, {100, 50, 0, 0})
           .Rectangle(0, 0, 100, 100),
       kWhite, kRed},
      {"polygon, window origin moved",
       WmfBuilder()
           .Record(0x020B, {0, 100})
           .NullPen()
           .Select(0)
           .SolidBrush(kBlue)
           .Select(1)
           .Record(0x0324, {4, 100, 0, 150, 0, 150, 100, 100, 100}),
       kBlue, kWhite},
      {"ellipse",
       WmfBuilder().NullPen().Select(0).SolidBrush(kRed).Select(1).Record(0x0418, {100, 50, 0, 0}),
       kRed, kWhite},
      {"object index outside the table",
       WmfBuilder().NullPen().Select(0).SolidBrush(kRed).Select(7).Select(9000).Rectangle(0, 0, 100,
                                                                                          100),
       kWhite, kWhite},
  };
  for (Case& c : cases) {
    // The table is set to two slots after the records are chained, so NullPen and the first brush
    // fill slots 0 and 1. Select(7) and Select(9000) in the last case therefore point outside the
    // table, and the rectangle keeps the white brush.
    c.records.Objects(2);
    // No placeable header: drawn square, the window filling it.
    MetaDrawing m = Draw(c.records.Window(0, 0, 100, 100).Build());
    // This is asserted and not just expected, because a smaller drawing would make Pixel read past
    // the buffer.
    ASSERT_EQ(m.width, 100u) << c.what;
    EXPECT_EQ(Pixel(m, 25, 50), c.inside) << c.what;
    EXPECT_EQ(Pixel(m, 75, 50), c.outside) << c.what;
  }
}

TEST(Metafile, EmfFrameTransformAndText) {
  // 200 × 100 pixels; a world transform halves x, so the rectangle covers the left half.
  EmfBuilder e;
  e.NullPen()
      .SolidBrush(1, kBlue)
      .Select(1)
      .Record(35, {0x3F000000, 0, 0, 0x3F800000, 0, 0})  // m11 0.5, m22 1
      .Rectangle(0, 0, 200, 100);
  MetaDrawing d = Draw(e.Build(0, 0, 200, 100), 200, 100);
  EXPECT_EQ(d.sourceWidth, 200u);
  ASSERT_EQ(d.width, 200u);
  EXPECT_EQ(Pixel(d, 50, 50), kBlue);
  EXPECT_EQ(Pixel(d, 150, 50), kWhite);

  // Text in black on white, top-aligned at (10, 10): small glyphs as images, large ones
  // as outlines.
  struct Case {
    int em;
    std::u16string text;
    int side, bottom;  // the square picture; no ink from `bottom` down
    size_t ink;
  } cases[] = {{40, u"Kočka", 200, 60, 200}, {300, u"K", 400, 340, 5000}};
  for (const Case& c : cases) {
    EmfBuilder t;
    t.Font(1, -c.em, u"DejaVu Sans").Select(1).Record(18, {1}).TextW(10, 10, c.text);
    MetaDrawing text = Draw(t.Build(0, 0, c.side, c.side), c.side, c.side);
    ASSERT_EQ(text.width, uint32_t(c.side));
    size_t dark = 0, below = 0;
    // Only exactly black pixels are counted, so anti-aliased grey edges fall in neither total.
    // c.ink is a lower bound on the glyph pixels, and any black pixel from row c.bottom down means
    // the text was placed too low.
    for (uint32_t y = 0; y < text.height; ++y) {
      for (uint32_t x = 0; x < text.width; ++x) {
        if (Pixel(text, x, y) == 0) (y < uint32_t(c.bottom) ? dark : below)++;
      }
    }
    EXPECT_GT(dark, c.ink) << c.em;
    EXPECT_EQ(below, 0u) << c.em;
  }
}

TEST(Metafile, HostileRecords) {
  Bytes good = WmfBuilder()
                   .NullPen()
                   .SolidBrush(kRed)
                   .Select(0)
                   .Select(1)
                   .Window(0, 0, 100, 100)
                   .Rectangle(0, 0, 100, 100)
                   .Build();
  // Build() without a placeable box writes no placeable header. The first record therefore starts
  // right after the 18-byte metafile header, and its first four bytes are the record size
  // overwritten below.
  const size_t firstRecord = 18;
  struct Case {
    const char* what;
    Bytes bytes;
    bool drawn;
  } cases[] = {
      {"record size 0",
       [&] {
         Bytes b = good;
         // A size of zero must not stall the record walk. The case only requires the drawing to
         // finish with a full pixel buffer.
         Put32(&b, firstRecord, 0);
         return b;
       }(),
       true},
      {"record past the end",
       [&] {
         Bytes b = good;
         Put32(&b, firstRecord, 0x7FFFFFFF);
         return b;
       }(),
       true},
      {"polygon count beyond the record", WmfBuilder().Record(0x0324, {30000, 1, 2}).Build(), true},
      {"polypolygon counts beyond the record",
       WmfBuilder().Record(0x0538, {2, 30000, 30000, 1, 2}).Build(), true},
      {"deep SaveDC",
       [] {
         WmfBuilder w;
         for (int i = 0; i < 1000; ++i) w.Record(0x001E, {});
         // Restoring by −2000 reaches past all 1000 saved states, and 5 names a level deeper than
         // anything saved. Either restore must still leave a drawing.
         return w.Record(0x0127, {-2000}).Record(0x0127, {5}).Build();
       }(),
       true},
      {"huge placeable box",
       WmfBuilder().Rectangle(0, 0, 65535, 65535).Build(0, 0, 32767, 32767, 1), true},
      {"object table of 65535", WmfBuilder().Objects(65535).SolidBrush(kRed).Select(65534).Build(),
       true},
      {"no metafile header", Bytes(40, 0), false},
      {"EMF record under 8 bytes",
       [] {
         Bytes b = EmfBuilder().Rectangle(0, 0, 9, 9).Build(0, 0, 10, 10);
         // Per the case names, offset 92 is the size of the record after the EMF header. A size of
         // 4 is below the 8-byte record head, and 26 below is not a multiple of 4.
         Put32(&b, 92, 4);
         return b;
       }(),
       true},
      {"EMF record unaligned",
       [] {
         Bytes b = EmfBuilder().Rectangle(0, 0, 9, 9).Build(0, 0, 10, 10);
         Put32(&b, 92, 26);
         return b;
       }(),
       true},
      {"EMF points beyond the record",
       EmfBuilder().Record(3, {0, 0, 0, 0, 0x7FFFFFFF, 1, 2}).Build(0, 0, 10, 10), true},
      {"EMF text offsets beyond the record",
       EmfBuilder()
           .Record(84, {0, 0, 0, 0, 1, 0, 0, 1, 2, 1000, 0x7FFFFFF0, 0, 0, 0, 0, 0, 0x7FFFFFF0})
           .Build(0, 0, 10, 10),
       true},
      {"EMF huge coordinates and transform",
       EmfBuilder()
           .Record(35, {0x7F000000, 0, 0, 0x7F000000, 0x7F7FFFFF, 0})
           .Record(42, {-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF})
           .Record(38, {1, 1, 0x7FFFFFFF, 0, 0})
           .Select(1)
           .Record(54, {0x7FFFFFFF, 0x7FFFFFFF})
           .Build(0, 0, 10, 10),
       true},
  };
  for (const Case& c : cases) {
    MetaDrawing d;
    // Only the 40 zero bytes have no header and must fail; every other hostile input must still
    // draw.
    EXPECT_EQ(DrawMetafile(c.bytes, 100, 150, &d), c.drawn) << c.what;
    if (c.drawn) {
      // For every drawn case the buffer holds exactly width × height × 3 bytes, the unpadded
      // layout Pixel assumes.
      EXPECT_EQ(d.pixels.size(), size_t(d.width) * d.height * 3) << c.what;
    }
  }
}

}  // namespace

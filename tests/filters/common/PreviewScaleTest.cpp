/*
 * Tests the preview helpers. ScalePreview fits a source size into a maximum box while keeping its
 * aspect. ReduceAreaAverage shrinks a 24-bit picture stored as blue, green, red bytes, weighting
 * each source pixel by the area it overlaps inside a destination pixel. Filled builds test
 * pictures with a chosen row stride and sets the padding bytes to 0xEE, so any padding read into
 * an average would change the result. The cases trace the expected numbers through the overlap
 * weights and the truncation of results.
 */
#include "filters/common/PreviewScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qv::filter;

TEST(ScalePreview, KeepsSmallSourcesAndScalesByTheLargerRatio) {
  struct Case {
    // Each case gives the source size, the maximum size, then the expected size.
    uint32_t sw, sh, mw, mh, w, h;
  } cases[] = {
      {100, 50, 160, 120, 100, 50},    // smaller in both: unchanged
      {160, 120, 160, 120, 160, 120},  // equal
      {320, 120, 160, 120, 160, 60},   // width decides
      {100, 480, 160, 120, 25, 120},   // height decides
      {1000, 333, 160, 120, 160, 53},  // 333 / 6.25 = 53.28, truncated
      {10000, 1, 100, 100, 100, 1},    // never less than one pixel
      {0, 10, 100, 100, 0, 0},
      {10, 10, 0, 100, 0, 0},
  };
  // A source larger than the box is divided on both sides by the larger of sw/mw and sh/mh. For
  // 1000x333 into 160x120 the ratios are 6.25 and 2.775, so the height becomes 333 / 6.25 = 53. A
  // zero in any source or maximum side gives 0x0, and a side is never cut below one pixel, so
  // 10000x1 gives 100x1.
  for (const Case& c : cases) {
    PreviewSize s = ScalePreview(c.sw, c.sh, c.mw, c.mh);
    EXPECT_EQ(s.width, c.w) << c.sw << "x" << c.sh;
    EXPECT_EQ(s.height, c.h) << c.sw << "x" << c.sh;
  }
}

// Rows start stride bytes apart, and every byte past 3 * w in a row keeps the 0xEE fill.
std::vector<uint8_t> Filled(uint32_t w, uint32_t h, size_t stride, uint8_t b, uint8_t g,
                            uint8_t r) {
  std::vector<uint8_t> px(stride * h, 0xEE);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &px[y * stride + x * 3];
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  }
  return px;
}

TEST(ReduceAreaAverage, AUniformPictureStaysUniform) {
  for (uint8_t v : {uint8_t(255), uint8_t(1), uint8_t(77)}) {
    // 97x61 into 40x17 has ratios that are not whole numbers, so each destination pixel mixes
    // partial source pixels. Each component must still equal the fill exactly, including 255 and
    // 1, so the weights must add up without losing a unit to rounding.
    std::vector<uint8_t> src = Filled(97, 61, 97 * 3 + 5, v, 255, 0);
    std::vector<uint8_t> dst(40 * 3 * 17);
    ASSERT_TRUE(ReduceAreaAverage(src.data(), 97, 61, 97 * 3 + 5, dst.data(), 40, 17, 40 * 3));
    for (size_t i = 0; i < dst.size(); i += 3) {
      ASSERT_EQ(dst[i], v) << i;
      ASSERT_EQ(dst[i + 1], 255) << i;
      ASSERT_EQ(dst[i + 2], 0) << i;
    }
  }
}

TEST(ReduceAreaAverage, SplitsSourcePixelsByOverlapAlongBothAxes) {
  // Three source pixels 0, 90, 180 into two: (0*2/3 + 90/3) = 30, (90/3 + 180*2/3) = 150.
  const uint8_t row[] = {0, 0, 0, 90, 90, 90, 180, 180, 180};
  uint8_t out[6] = {};
  ASSERT_TRUE(ReduceAreaAverage(row, 3, 1, 9, out, 2, 1, 6));
  EXPECT_EQ(out[0], 30);
  EXPECT_EQ(out[3], 150);
  // The same down a column, with strides wider than the rows.
  const uint8_t column[] = {0, 0, 0, 9, 90, 90, 90, 9, 180, 180, 180, 9};
  uint8_t down[8] = {};
  // Source rows are 4 bytes apart, and the fourth byte of each, 9, is padding that must not enter
  // the average.
  ASSERT_TRUE(ReduceAreaAverage(column, 1, 3, 4, down, 1, 2, 4));
  EXPECT_EQ(down[0], 30);
  EXPECT_EQ(down[4], 150);
  EXPECT_EQ(down[3], 0);  // padding between rows is not written
}

TEST(ReduceAreaAverage, TwoByTwoIntoOneIsTheMean) {
  const uint8_t src[] = {10, 20, 30, 50, 60, 70, 90, 100, 110, 130, 140, 151};
  uint8_t out[3] = {};
  // Each component is the plain mean of four pixels: (10+50+90+130)/4 = 70 and (20+60+100+140)/4 =
  // 80.
  ASSERT_TRUE(ReduceAreaAverage(src, 2, 2, 6, out, 1, 1, 3));
  EXPECT_EQ(out[0], 70);
  EXPECT_EQ(out[1], 80);
  EXPECT_EQ(out[2], 90);  // 361 / 4 = 90.25, truncated
}

TEST(ReduceAreaAverage, RefusesBadArguments) {
  uint8_t px[12] = {};
  EXPECT_FALSE(ReduceAreaAverage(px, 0, 1, 3, px, 1, 1, 3));
  EXPECT_FALSE(ReduceAreaAverage(px, 2, 1, 5, px, 1, 1, 3));  // stride < 3 * width
  // 300000 equals 3 * 100000, so this call passes the stride check and is refused only because the
  // size exceeds the cap.
  EXPECT_FALSE(ReduceAreaAverage(px, 1, 1, 3, px, 100000, 100000, 300000));  // over the cap
}

}  // namespace

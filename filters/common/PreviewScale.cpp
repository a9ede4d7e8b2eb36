/*
 * Sizes previews and shrinks 24-bit pictures by area averaging. AxisPortions computes, once per
 * axis, how each source pixel's span splits among the destination pixels. Reduce makes one pass
 * over the source rows: it spreads each row across the destination columns, then adds that row
 * into every destination row it overlaps, and finally truncates the sums into bytes. Both portion
 * lists are built in ascending source order, so the vertical list can be walked with a single
 * cursor as the rows advance.
 */
#include "filters/common/PreviewScale.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace qv::filter {
namespace {

// Slivers this small, left by rounding at pixel boundaries, are dropped.
constexpr double kIgnoredWeight = 0.0001;
// Largest destination and source a reduction takes (pixels).
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;
// Added before truncation so that sums such as 254.99999999 (a uniform 255 after
// rounding errors) come out as the value they stand for.
constexpr double kTruncationSlack = 1e-7;

struct Portion {
  uint32_t source;
  uint32_t dest;
  double weight;
};

// The portions of every source pixel along one axis of `s` source and `d` dest pixels.
std::vector<Portion> AxisPortions(uint32_t s, uint32_t d) {
  std::vector<Portion> portions;
  portions.reserve(size_t(s) * 2);
  const double r = double(d) / double(s);
  for (uint32_t i = 0; i < s; ++i) {
    // [a, b) is source pixel i's span in destination units.
    const double a = i * r;
    const double b = (i + 1) * r;
    // Example with s = 3, d = 2 (r = 2/3): pixel 0 gives dest 0 weight 2/3; pixel 1 gives dest 0
    // and dest 1 one third each; pixel 2 gives dest 1 weight 2/3. Each destination pixel's weights
    // therefore sum to 1.
    uint32_t last = std::min<uint32_t>(d - 1, uint32_t(std::ceil(b)) - 1);
    for (uint32_t j = uint32_t(std::floor(a)); j <= last && j < d; ++j) {
      // Overlapped fraction of the source pixel (overlap / r) times r.
      const double overlap = std::min(b, double(j) + 1) - std::max(a, double(j));
      if (overlap > kIgnoredWeight) portions.push_back({i, j, overlap});
    }
  }
  return portions;
}

bool Reduce(const uint8_t* src, uint32_t sw, uint32_t sh, size_t srcStride, uint8_t* dst,
            uint32_t dw, uint32_t dh, size_t dstStride);

}  // namespace

PreviewSize ScalePreview(uint32_t sw, uint32_t sh, uint32_t maxW, uint32_t maxH) {
  if (sw == 0 || sh == 0 || maxW == 0 || maxH == 0) return {};
  if (sw <= maxW && sh <= maxH) return {sw, sh};
  // Example: fitting 1920 × 1080 into 160 × 120 gives scale max(12, 9) = 12 and a 160 × 90
  // preview.
  const double scale = std::max(double(sw) / maxW, double(sh) / maxH);
  PreviewSize size{uint32_t(sw / scale), uint32_t(sh / scale)};
  // Truncation can give 0 for a very thin source; the clamp keeps at least one pixel.
  size.width = std::clamp<uint32_t>(size.width, 1, maxW);
  size.height = std::clamp<uint32_t>(size.height, 1, maxH);
  return size;
}

bool ReduceAreaAverage(const uint8_t* src, uint32_t sw, uint32_t sh, size_t srcStride,
                       uint8_t* dst, uint32_t dw, uint32_t dh, size_t dstStride) {
  if (!src || !dst || sw == 0 || sh == 0 || dw == 0 || dh == 0) return false;
  if (srcStride / 3 < sw || dstStride / 3 < dw) return false;
  // Bounds the sums buffer (three doubles per destination pixel) and the portion lists.
  if (uint64_t(dw) * dh > kMaxPixels || uint64_t(sw) * sh > kMaxPixels) return false;
  try {
    return Reduce(src, sw, sh, srcStride, dst, dw, dh, dstStride);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

namespace {

bool Reduce(const uint8_t* src, uint32_t sw, uint32_t sh, size_t srcStride, uint8_t* dst,
            uint32_t dw, uint32_t dh, size_t dstStride) {
  const std::vector<Portion> across = AxisPortions(sw, dw);
  const std::vector<Portion> down = AxisPortions(sh, dh);
  std::vector<double> row(size_t(dw) * 3);
  // Holds every destination row's three channel sums until all source rows have been added.
  std::vector<double> sums(size_t(dw) * dh * 3, 0.0);
  size_t next = 0;  // first portion of `down` for the current source row
  for (uint32_t y = 0; y < sh; ++y) {
    std::fill(row.begin(), row.end(), 0.0);
    const uint8_t* line = src + size_t(y) * srcStride;
    for (const Portion& p : across) {
      const uint8_t* px = line + size_t(p.source) * 3;
      double* out = &row[size_t(p.dest) * 3];
      for (int c = 0; c < 3; ++c) out[c] += p.weight * px[c];
    }
    // down lists source rows in ascending order, so next picks up exactly the portions for row y.
    for (; next < down.size() && down[next].source == y; ++next) {
      double* out = &sums[size_t(down[next].dest) * dw * 3];
      const double w = down[next].weight;
      for (size_t k = 0; k < row.size(); ++k) out[k] += w * row[k];
    }
  }
  for (uint32_t y = 0; y < dh; ++y) {
    uint8_t* line = dst + size_t(y) * dstStride;
    const double* in = &sums[size_t(y) * dw * 3];
    for (size_t k = 0; k < size_t(dw) * 3; ++k) {
      // The cast truncates; the slack keeps a sum that should be 255 from becoming 254.
      line[k] = uint8_t(std::clamp(in[k] + kTruncationSlack, 0.0, 255.0));
    }
  }
  return true;
}

}  // namespace

void Xrgb32ToBgrBottomUp(const uint8_t* rows, size_t stride, uint32_t width, uint32_t height,
                         std::vector<uint8_t>* bgr) {
  bgr->assign(size_t(width) * height * 3, 0);
  for (uint32_t y = 0; y < height; ++y) {
    // Destination row y takes source row height - 1 - y, which turns top-down rows into bottom-up
    // ones.
    const auto* src = reinterpret_cast<const uint32_t*>(rows + size_t(height - 1 - y) * stride);
    uint8_t* dst = bgr->data() + size_t(y) * width * 3;
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t p = src[x];
      // The low byte of a native-endian xRGB value is blue, so the bytes come out B, G, R.
      dst[3 * x] = uint8_t(p);
      dst[3 * x + 1] = uint8_t(p >> 8);
      dst[3 * x + 2] = uint8_t(p >> 16);
    }
  }
}

}  // namespace qv::filter

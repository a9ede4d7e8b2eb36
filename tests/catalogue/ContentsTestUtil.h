// Helpers for the tests of stored contents, descriptions and thumbnails: fixtures
// made by third-party tools, and raw lh5 streams taken out of .lzh archives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestDataPath.h"

namespace qvtest {

inline std::string DataPath(const std::string& relative) { return TestDataPath(relative); }

inline std::vector<uint8_t> ReadData(const std::string& relative) {
  std::ifstream in(DataPath(relative), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Lh5Stream {
  std::vector<uint8_t> packed;
  uint32_t unpacked = 0;
};

// The compressed data of the first member of a level-2 .lzh archive: bytes 0-1 the
// header length, 2-6 the method, 7-10 packed length, 11-14 original length, 20 level.
inline Lh5Stream Lh5FromArchive(const std::string& relative) {
  std::vector<uint8_t> a = ReadData(relative);
  Lh5Stream s;
  auto u32 = [&](size_t at) {
    return uint32_t(a[at]) | uint32_t(a[at + 1]) << 8 | uint32_t(a[at + 2]) << 16 |
           uint32_t(a[at + 3]) << 24;
  };
  if (a.size() < 22 || a[20] != 2 || std::string(a.begin() + 2, a.begin() + 7) != "-lh5-") {
    ADD_FAILURE() << "not a level-2 -lh5- archive: " << relative;
    return s;
  }
  size_t start = size_t(a[0]) | size_t(a[1]) << 8;
  uint32_t packed = u32(7);
  if (start + packed > a.size()) {
    ADD_FAILURE() << "truncated archive: " << relative;
    return s;
  }
  s.packed.assign(a.begin() + long(start), a.begin() + long(start + packed));
  s.unpacked = u32(11);
  return s;
}

// A PPM (P6, maxval 255) as width, height and RGB bytes.
struct Ppm {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

inline Ppm ReadPpm(const std::string& relative) {
  std::vector<uint8_t> b = ReadData(relative);
  Ppm p;
  std::string head(b.begin(), b.begin() + long(std::min<size_t>(b.size(), 32)));
  unsigned w = 0, h = 0, max = 0;
  int used = 0;
  if (sscanf(head.c_str(), "P6 %u %u %u%n", &w, &h, &max, &used) != 3 || max != 255) {
    ADD_FAILURE() << "not a P6 PPM: " << relative;
    return p;
  }
  size_t at = size_t(used) + 1;
  p.width = w, p.height = h;
  p.rgb.assign(b.begin() + long(at), b.end());
  EXPECT_EQ(p.rgb.size(), size_t(w) * h * 3);
  return p;
}

}  // namespace qvtest

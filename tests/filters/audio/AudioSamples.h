// The audio samples of tests/data/audio and the damage test every audio filter runs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestDataPath.h"
#include "PluginFixture.h"

namespace qvtest {

inline std::string AudioFixture(const char* name) {
  return TestDataPath(std::string("audio/") + name);
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every sample, a little damaged in many ways: truncated at several points and with
// bytes overwritten across the file. Process may succeed or fail, but must return and
// leave a result that FreeResult empties.
inline void DamageEverySample(qv::CFilterHost& host, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::vector<uint8_t> original = ReadBytes(AudioFixture(name.c_str()));
    ASSERT_FALSE(original.empty()) << name;
    for (size_t cut : {size_t(0), size_t(1), size_t(4), size_t(11), size_t(47), original.size() / 2,
                       original.size() - 1}) {
      std::vector<uint8_t> part(original.begin(), original.begin() + std::ptrdiff_t(cut));
      Described r = DescribeBytes(host, part);
      EXPECT_TRUE(r.ok == 0 || r.ok == 1) << name << " cut at " << cut;
    }
    uint32_t seed = 12345;
    for (int round = 0; round < 24; ++round) {
      std::vector<uint8_t> bytes = original;
      for (int k = 0; k < 8; ++k) {
        seed = seed * 1103515245u + 12345u;
        size_t at = (seed >> 8) % std::min<size_t>(bytes.size(), round < 12 ? 256 : bytes.size());
        bytes[at] = uint8_t(seed >> 3);
      }
      Described r = DescribeBytes(host, bytes);
      EXPECT_TRUE(r.ok == 0 || r.ok == 1) << name << " round " << round;
    }
  }
}

}  // namespace qvtest

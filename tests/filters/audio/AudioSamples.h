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

// Every sample, a little damaged in many ways (DescribeDamaged).
inline void DamageEverySample(qv::CFilterHost& host, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    DescribeDamaged(host, ReadBytes(AudioFixture(name.c_str())), name);
}

}  // namespace qvtest

// Where the test fixtures are: the source tree's tests/data, compiled into every test
// program (qv_add_gtest), so a test binary finds them from any working folder.
#pragma once

#include <string>
#include <string_view>

namespace qvtest {

// `relative` below tests/data ("jpeg/color.jpg"; "../../samples/x" reaches the samples).
inline std::string TestDataPath(std::string_view relative) {
  return std::string(QV_TEST_DATA_DIR) + "/" + std::string(relative);
}

}  // namespace qvtest

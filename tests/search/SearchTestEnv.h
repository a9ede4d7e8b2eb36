// A fresh configuration folder per test: the registry store and the .cfg files live
// there, so tests never touch the user's settings.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/CodePage.h"
#include "platform/Registry.h"

namespace qv::test {

class ConfigFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv_search_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    setenv("QV_REGISTRY_DIR", m_dir.c_str(), 1);
    Registry::ResetInstance(m_dir);
    SetCodePage(1250);
  }
  void TearDown() override {
    Registry::ResetInstance(m_dir);
    std::filesystem::remove_all(m_dir);
  }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }

  std::string m_dir;
};

// "KOČKA" and friends as Windows-1250 bytes.
inline std::string Ansi(const char* utf8) { return Utf8ToAnsi(utf8); }

}  // namespace qv::test

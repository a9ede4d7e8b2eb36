/*
 * Tests the helpers that build a filter's settings key and the registry-backed loading and saving
 * of filter settings. Each fixture test gets its own temporary folder: SetUp points
 * QV_REGISTRY_DIR at it and resets the registry singleton to it, and TearDown deletes it. Values
 * written by LoadFilterSettings and SaveFilterSettings therefore land in that folder, where a
 * separate qv::Registry on the same folder reads them back. The SettingsKey tests need no fixture
 * because they only change a FilterPlugInfo in memory.
 */
#include "filters/common/FilterSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Registry.h"

namespace {

using namespace qv::filter;

// GuidString of this value is compared with a literal below, which fixes the format: upper-case
// hex in braces, with a dash after the second byte of the array.
constexpr FilterGuid kMp3Guid = {0xA53354AF, 0xB338, 0x4671,
                                 {0x94, 0x63, 0x21, 0x88, 0xCE, 0x09, 0x99, 0xA9}};

class FilterSettingsTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name only after it
  // succeeds, and ASSERT_NE ends SetUp before a failed name is used. The environment variable and
  // ResetInstance both point at the same folder, so whichever of them the code reads, it sees one
  // registry.
  void SetUp() override {
    char pattern[] = "/tmp/qv_filter_settings_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    setenv("QV_REGISTRY_DIR", m_dir.c_str(), 1);
    qv::Registry::ResetInstance(m_dir);
  }
  // Deleting the whole folder means no key written by one test is seen by the next.
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string m_dir;
};

TEST(SettingsKey, GuidStringAndAppendedKey) {
  EXPECT_EQ(GuidString(kMp3Guid), "{A53354AF-B338-4671-9463-2188CE0999A9}");
  FilterPlugInfo info{};
  info.guid = kMp3Guid;
  std::strcpy(info.settingsKey, "Software\\Host\\Filters");
  AppendSettingsKey(&info);
  EXPECT_STREQ(info.settingsKey,
               "Software\\Host\\Filters\\{A53354AF-B338-4671-9463-2188CE0999A9}");
  // An empty host key still gets the backslash, so the result is the separator followed by the
  // braced GUID.
  FilterPlugInfo empty{};
  empty.guid = kMp3Guid;
  AppendSettingsKey(&empty);
  EXPECT_STREQ(empty.settingsKey, "\\{A53354AF-B338-4671-9463-2188CE0999A9}");
}

TEST(SettingsKey, AFullHostTextIsCutSoTheGuidStillEndsTheKey) {
  FilterPlugInfo info{};
  info.guid = kMp3Guid;
  // With no NUL anywhere, the whole array counts as host text. The result is kSettingsKeySize - 1
  // characters ending in the 39 characters of backslash plus braced GUID (1 + 38), so the host
  // text is cut and the GUID is kept whole.
  std::memset(info.settingsKey, 'k', sizeof info.settingsKey);  // no NUL at all
  AppendSettingsKey(&info);
  std::string key = info.settingsKey;
  EXPECT_EQ(key.size(), kSettingsKeySize - 1);
  EXPECT_EQ(key.substr(key.size() - 39), "\\{A53354AF-B338-4671-9463-2188CE0999A9}");
}

TEST_F(FilterSettingsTest, MissingKeyGetsTheDefaultsWritten) {
  uint32_t a = 7, b = 7;
  // Each entry is a value name, the variable to fill and its default. Starting both variables at 7
  // shows that the defaults, not the old contents, end up in them.
  const FilterSetting settings[] = {{"first", &a, 1}, {"second", &b, 2}};
  LoadFilterSettings("Software\\T\\{X}", settings);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  qv::Registry reg(m_dir);
  // Under a missing key the defaults are also stored as DWORDs, not only copied into the
  // variables.
  EXPECT_EQ(reg.GetDword(qv::Hive::CurrentUser, "Software\\T\\{X}", "first"), 1u);
  EXPECT_EQ(reg.GetDword(qv::Hive::CurrentUser, "Software\\T\\{X}", "second"), 2u);
}

TEST_F(FilterSettingsTest, PresentValuesReplaceDefaultsAndMissingOnesKeepThem) {
  qv::Registry reg(m_dir);
  ASSERT_TRUE(reg.SetDword(qv::Hive::CurrentUser, "Software\\T\\{Y}", "first", 42));
  uint32_t a = 0, b = 0;
  const FilterSetting settings[] = {{"first", &a, 1}, {"second", &b, 2}};
  LoadFilterSettings("Software\\T\\{Y}", settings);
  EXPECT_EQ(a, 42u);
  EXPECT_EQ(b, 2u);
  // A key that exists is not filled in.
  EXPECT_FALSE(qv::Registry(m_dir).GetDword(qv::Hive::CurrentUser, "Software\\T\\{Y}", "second"));
  // Save writes the variables' current values rather than the defaults, including "second", which
  // had no stored value before.
  a = 5;
  b = 6;
  EXPECT_TRUE(SaveFilterSettings("Software\\T\\{Y}", settings));
  EXPECT_EQ(qv::Registry(m_dir).GetDword(qv::Hive::CurrentUser, "Software\\T\\{Y}", "second"), 6u);
}

TEST_F(FilterSettingsTest, NoSettingsOnlyCreatesTheKey) {
  // An empty settings list still creates the key itself.
  LoadFilterSettings("Software\\T\\{Z}", {});
  EXPECT_TRUE(qv::Registry(m_dir).KeyExists(qv::Hive::CurrentUser, "Software\\T\\{Z}"));
}

}  // namespace

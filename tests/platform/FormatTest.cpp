#include "platform/Format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "TempDir.h"

namespace qv {
namespace {

TEST(FormatTest, Size) {
  struct Case {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {1, "1 B"},
      {1024, "1024 B"},
      {1025, "1.00 KB"},
      {1536, "1.50 KB"},
      {1048576, "1024.00 KB"},
      {1048577, "1.00 MB"},
      {1073741824, "1024.00 MB"},
      {1073741825, "1.00 GB"},
      {1099511627776ULL, "1024.00 GB"},
      {1099511627777ULL, "1.00 TB"},
      {UINT64_MAX, "16777216.00 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSize(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(FormatSize(0, true), "");
  EXPECT_EQ(FormatSize(5, true), "5 B");
}

TEST(FormatTest, Number) {
  struct Case {
    uint64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},         {999, "999"},         {1000, "1 000"},
      {123456, "123 456"}, {1234567, "1 234 567"},
      {UINT64_MAX, "18 446 744 073 709 551 615"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text);
}

class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry::ResetInstance(m_tmp.Path());
    ReloadDateTimeFormats();
    SetCodePage(1250);
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
    Registry::ResetInstance();
    ReloadDateTimeFormats();
  }
  static void SetZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  test::CTempDir m_tmp;
};

// 2024-07-01 10:05:09.250 UTC, and 2024-01-15 23:30:00 UTC.
constexpr int64_t kSummer = 1719828309;
constexpr int64_t kWinter = 1705361400;

TEST_F(DateTimeTest, LocalTimeFollowsTheZone) {
  struct Case {
    const char* tz;
    int64_t unix;
    const char* date;
    const char* time;
  } cases[] = {
      {"UTC", kSummer, "01.07.2024", "10:05:09"},
      {"Europe/Prague", kSummer, "01.07.2024", "12:05:09"},  // CEST, +2
      {"Europe/Prague", kWinter, "16.01.2024", "00:30:00"},  // CET, +1, next day
      {"America/New_York", kWinter, "15.01.2024", "18:30:00"},
      {"UTC", 0, "01.01.1970", "00:00:00"},
      {"UTC", -11644473600 + 1, "01.01.1601", "00:00:01"},
  };
  for (const Case& c : cases) {
    SetZone(c.tz);
    const uint64_t ft = UnixToFileTime(c.unix);
    EXPECT_EQ(FormatDateFixed(ft), c.date) << c.tz << " " << c.unix;
    EXPECT_EQ(FormatTimeFixed(ft), c.time) << c.tz << " " << c.unix;
    EXPECT_EQ(FileTimeToUnix(ft), c.unix);
  }
  EXPECT_EQ(FormatDateFixed(0), "");
  EXPECT_EQ(FormatTimeFixed(0), "");
  EXPECT_EQ(FormatDate(0), "");
  EXPECT_EQ(FormatTime(0), "");
}

TEST_F(DateTimeTest, LocalToFileTimeRoundTripsAndRejectsBadDates) {
  SetZone("Europe/Prague");
  LocalTime t;
  ASSERT_TRUE(FileTimeToLocal(UnixToFileTime(kSummer) + 2500000, &t));
  EXPECT_EQ(t.millisecond, 250);
  EXPECT_EQ(t.dayOfWeek, 1);  // Monday
  EXPECT_EQ(LocalToFileTime(t), UnixToFileTime(kSummer) + 2500000);

  const LocalTime bad[] = {
      {2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {1600, 12, 31, 0, 0, 0},
  };
  for (const LocalTime& b : bad) EXPECT_EQ(LocalToFileTime(b), std::nullopt) << b.year;
  EXPECT_TRUE(LocalToFileTime(LocalTime{2024, 2, 29, 12, 0, 0}).has_value());
}

TEST_F(DateTimeTest, UserPicturesComeFromTheRegistry) {
  SetZone("UTC");
  const uint64_t ft = UnixToFileTime(kSummer);
  EXPECT_EQ(FormatDate(ft), "1.7.2024");
  EXPECT_EQ(FormatTime(ft), "10:05:09");
  Registry& reg = Registry::Instance();
  ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Control Panel\\International", "sShortDate",
                            "yyyy-MM-dd"));
  ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Control Panel\\International", "sTimeFormat",
                            "hh:mm tt"));
  ReloadDateTimeFormats();
  EXPECT_EQ(FormatDate(ft), "2024-07-01");
  EXPECT_EQ(FormatTime(ft), "10:05 AM");
}

TEST_F(DateTimeTest, PictureSyntax) {
  const LocalTime t{2007, 3, 4, 15, 6, 7, 0};  // a Sunday
  struct Case {
    const char* picture;
    const char* utf8;
  } cases[] = {
      {"d.M.yyyy", "4.3.2007"},
      {"dd.MM.yy", "04.03.07"},
      {"y", "7"},
      {"ddd dddd", "ne neděle"},
      {"MMM MMMM", "bře březen"},
      {"h:mm:ss t", "3:06:07 P"},
      {"hh HH H m s", "03 15 15 6 7"},
      {"'d' dd 'it''s' ''", "d 04 it's '"},
      {"yyyy'", "2007"},
      {"[x]", "[x]"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiToUtf8(FormatPicture(t, c.picture)), c.utf8)
      << c.picture;
  EXPECT_EQ(FormatPicture(LocalTime{2007, 3, 4, 0, 1, 2}, "h tt"), "12 AM");
}

}  // namespace
}  // namespace qv

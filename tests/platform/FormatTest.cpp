#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Registry.h"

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

// The scaled sizes are written with integers; printf's "%.2f" of the quotient is the
// reference, exact ties (1152 B = 1.125 KB) included, on both sides of every unit.
TEST(FormatTest, ScaledSizeIsWhatPrintfWrites) {
  auto reference = [](uint64_t bytes) {
    int shift = 10;
    const char* unit = " KB";
    if (bytes > (uint64_t(1) << 40))
      shift = 40, unit = " TB";
    else if (bytes > (uint64_t(1) << 30))
      shift = 30, unit = " GB";
    else if (bytes > (uint64_t(1) << 20))
      shift = 20, unit = " MB";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%s", double(bytes) / double(uint64_t(1) << shift), unit);
    return std::string(text);
  };
  std::vector<uint64_t> sizes = {1025, 1152, 1153, 1408, 5 * 1024 + 128, 1048575, 1048577,
                                 (uint64_t(1) << 53) - 1, uint64_t(1) << 53,
                                 (uint64_t(1) << 53) + 1};
  for (int shift : {10, 20, 30, 40}) {
    // Halves of a hundredth fall on multiples of 2^shift / 200 when 200 divides it.
    for (uint64_t k = 1; k < 400; ++k) sizes.push_back((uint64_t(k) << shift) / 200 + 1024);
    for (uint64_t k = 0; k < 400; ++k) sizes.push_back((uint64_t(k) << shift) + (k * 13 % 2048));
  }
  uint64_t x = 88172645463325252ull;  // xorshift: sizes of every magnitude
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    sizes.push_back(x >> (x % 50));
  }
  for (uint64_t bytes : sizes) {
    if (bytes > 1024) {
      EXPECT_EQ(FormatSize(bytes), reference(bytes)) << bytes;
    }
  }
}

TEST(FormatTest, Number) {
  struct Case {
    uint64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1 000"},
      {123456, "123 456"},
      {1234567, "1 234 567"},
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

// The per-day offset must give what localtime_r gives, also on the days the clocks
// change (both directions, both hemispheres), before 1970 and across zone changes.
TEST_F(DateTimeTest, LocalTimeAgreesWithTheSystemAroundClockChanges) {
  struct Span {
    int64_t from;
    int64_t to;
    int64_t step;
  } spans[] = {
      {1711756800 - 86400, 1711756800 + 2 * 86400, 601},   // 2024-03-30 .. 04-01
      {1729987200 - 86400, 1729987200 + 2 * 86400, 599},   // 2024-10-26 .. 10-28
      {-86400 * 3, 86400, 3607},                           // around 1970-01-01
      {-11644473600 + 1, -11644473600 + 86400 * 2, 7207},  // the first days of 1601
  };
  for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "AEST-10AEDT,M10.1.0,M4.1.0/3",
                           "EST5EDT,M3.2.0,M11.1.0", "UTC0", "<+0530>-5:30"}) {
    SetZone(zone);
    for (const Span& span : spans) {
      for (int64_t t = span.from; t <= span.to; t += span.step) {
        const time_t seconds = time_t(t);
        struct tm tm {};
        ASSERT_NE(localtime_r(&seconds, &tm), nullptr);
        LocalTime local;
        const bool ok = FileTimeToLocal(UnixToFileTime(t) + 1230000, &local);
        ASSERT_EQ(ok, tm.tm_year + 1900 >= 1601) << zone << " " << t;
        if (!ok) continue;
        EXPECT_EQ(local.year, tm.tm_year + 1900) << zone << " " << t;
        EXPECT_EQ(local.month, tm.tm_mon + 1) << zone << " " << t;
        EXPECT_EQ(local.day, tm.tm_mday) << zone << " " << t;
        EXPECT_EQ(local.hour, tm.tm_hour) << zone << " " << t;
        EXPECT_EQ(local.minute, tm.tm_min) << zone << " " << t;
        EXPECT_EQ(local.second, tm.tm_sec) << zone << " " << t;
        EXPECT_EQ(local.dayOfWeek, tm.tm_wday) << zone << " " << t;
        EXPECT_EQ(local.millisecond, 123);
      }
    }
  }
}

// The appending forms write what the string forms write, after what is there.
TEST_F(DateTimeTest, AppendingFormsMatchTheStringForms) {
  SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
  for (uint64_t ft :
       {uint64_t(0), UnixToFileTime(kSummer), UnixToFileTime(kWinter), UnixToFileTime(-5)}) {
    std::string out = "x";
    AppendDate(out, ft);
    AppendTime(out, ft);
    AppendDateFixed(out, ft);
    AppendTimeFixed(out, ft);
    EXPECT_EQ(out,
              "x" + FormatDate(ft) + FormatTime(ft) + FormatDateFixed(ft) + FormatTimeFixed(ft));
  }
  std::string out = "y";
  AppendSize(out, 1536);
  AppendNumber(out, 1234567);
  EXPECT_EQ(out, "y1.50 KB1 234 567");
}

// The calendar of every day a FILETIME reaches (1601 to 30827), every 97th day in UTC,
// as the system's gmtime_r gives it.
TEST_F(DateTimeTest, CalendarAgreesWithTheSystemOverTheWholeRange) {
  SetZone("UTC0");
  for (int64_t t = -11644473600 + 3601; t < 910600000000; t += 97 * 86400 + 7) {
    const time_t seconds = time_t(t);
    struct tm tm {};
    ASSERT_NE(gmtime_r(&seconds, &tm), nullptr);
    LocalTime local;
    ASSERT_TRUE(FileTimeToLocal(UnixToFileTime(t), &local)) << t;
    ASSERT_EQ(local.year, tm.tm_year + 1900) << t;
    ASSERT_EQ(local.month, tm.tm_mon + 1) << t;
    ASSERT_EQ(local.day, tm.tm_mday) << t;
    ASSERT_EQ(local.dayOfWeek, tm.tm_wday) << t;
  }
}

// The writer of many rows writes what FormatDate and FormatTime write, within its bounds,
// for quick pictures and for pictures with names, markers and literals; a writer made
// after the zone or the settings changed follows them.
TEST_F(DateTimeTest, DateTimeWriterWritesTheUserTextsWithinItsBounds) {
  struct Pictures {
    const char* date;
    const char* time;
  } pictures[] = {
      {nullptr, nullptr},  // the defaults
      {"dddd d. MMMM yyyy", "hh:mm:ss tt"},
      {"'den' dd/MM/yy ddd MMM", "H 'h' m 'min' s"},
      {"yyyyyyyyy", "t"},
  };
  const uint64_t times[] = {0, UnixToFileTime(kSummer) + 2500000, UnixToFileTime(kWinter),
                            UnixToFileTime(-11644473600 + 1), UINT64_MAX};
  Registry& reg = Registry::Instance();
  for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
    SetZone(zone);
    for (const Pictures& p : pictures) {
      if (p.date != nullptr) {
        ASSERT_TRUE(
            reg.SetString(Hive::CurrentUser, "Control Panel\\International", "sShortDate", p.date));
        ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Control Panel\\International", "sTimeFormat",
                                  p.time));
        ASSERT_TRUE(
            reg.SetString(Hive::CurrentUser, "Control Panel\\International", "s2359", "odpoledne"));
      }
      ReloadDateTimeFormats();
      CDateTimeWriter writer;
      for (uint64_t ft : times) {
        std::vector<char> date(writer.DateBound()), time(writer.TimeBound());
        char* dateEnd = writer.WriteDate(date.data(), ft);
        char* timeEnd = writer.WriteTime(time.data(), ft);
        EXPECT_EQ(std::string(date.data(), dateEnd), FormatDate(ft)) << zone << " " << ft;
        EXPECT_EQ(std::string(time.data(), timeEnd), FormatTime(ft)) << zone << " " << ft;
      }
      EXPECT_FALSE(writer.MayHoldLineBreaks());
    }
  }
  ASSERT_TRUE(
      reg.SetString(Hive::CurrentUser, "Control Panel\\International", "sShortDate", "d'\t'M"));
  ReloadDateTimeFormats();
  EXPECT_TRUE(CDateTimeWriter().MayHoldLineBreaks());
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
  ASSERT_TRUE(
      reg.SetString(Hive::CurrentUser, "Control Panel\\International", "sShortDate", "yyyy-MM-dd"));
  ASSERT_TRUE(
      reg.SetString(Hive::CurrentUser, "Control Panel\\International", "sTimeFormat", "hh:mm tt"));
  ReloadDateTimeFormats();
  EXPECT_EQ(FormatDate(ft), "2024-07-01");
  EXPECT_EQ(FormatTime(ft), "10:05 AM");
}

// The writer keeps the offset of the UTC day and the date of the local day it met last:
// rows one after the other, across local midnights that fall inside a UTC day and across
// both daylight-saving changes, are written as each alone.
TEST_F(DateTimeTest, DateTimeWriterFollowsConsecutiveRowsAcrossDaysAndChanges) {
  SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
  CDateTimeWriter writer;
  const int64_t starts[] = {1711670400, 1729987200};  // 2024-03-29 and 2024-10-27, 00:00 UTC
  for (int64_t start : starts) {
    for (int64_t t = start - 86400; t < start + 3 * 86400; t += 1260) {  // every 21 minutes
      const uint64_t ft = UnixToFileTime(t);
      char date[64], time[64];
      ASSERT_LE(writer.DateBound(), sizeof date);
      ASSERT_LE(writer.TimeBound(), sizeof time);
      EXPECT_EQ(std::string(date, writer.WriteDate(date, ft)), FormatDate(ft)) << t;
      EXPECT_EQ(std::string(time, writer.WriteTime(time, ft)), FormatTime(ft)) << t;
    }
  }
}

// The writer against the system's localtime_r, for random times over the whole range of
// FILETIMEs and around each zone's changes, in zones with offsets of whole hours, of
// half hours, of more than half a day, and with the odd seconds of local mean time.
TEST_F(DateTimeTest, DateTimeWriterAgreesWithTheSystemAtRandomTimes) {
  std::mt19937_64 random(7);
  for (const char* zone : {"Europe/Prague", "America/St_Johns", "Pacific/Kiritimati", "UTC0"}) {
    SetZone(zone);
    CDateTimeWriter writer;
    for (int i = 0; i < 20000; ++i) {
      // Half the times anywhere a FILETIME reaches, half within the years around now.
      const uint64_t ft = i % 2 == 0 ? random() : UnixToFileTime(int64_t(random() % 1800000000));
      char date[64], time[64];
      ASSERT_LE(writer.DateBound(), sizeof date);
      const std::string gotDate(date, writer.WriteDate(date, ft));
      const std::string gotTime(time, writer.WriteTime(time, ft));
      const time_t seconds = time_t(FileTimeToUnix(ft));
      struct tm tm {};
      std::string wantDate, wantTime;
      if (ft != 0 && localtime_r(&seconds, &tm) != nullptr && tm.tm_year + 1900 >= 1601 &&
          tm.tm_year + 1900 <= 30827) {
        wantDate = std::to_string(tm.tm_mday) + "." + std::to_string(tm.tm_mon + 1) + "." +
                   std::to_string(tm.tm_year + 1900);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
        wantTime = buffer;
      }
      ASSERT_EQ(gotDate, wantDate) << zone << " " << ft;
      ASSERT_EQ(gotTime, wantTime) << zone << " " << ft;
    }
  }
}

// Days that share a slot of the per-thread day cache (4096 days apart), written in turn by
// two writers made under different date pictures: each text is that of its own day and
// its own writer's picture.
TEST_F(DateTimeTest, DateTimeWritersKeepCachedDaysAndPicturesApart) {
  SetZone("Europe/Prague");
  CDateTimeWriter defaults;
  ASSERT_TRUE(Registry::Instance().SetString(
      Hive::CurrentUser, "Control Panel\\International", "sShortDate", "ddd dd.MM.yy"));
  ReloadDateTimeFormats();
  CDateTimeWriter custom;
  for (int round = 0; round < 2; ++round) {
    for (int64_t k = -3; k <= 3; ++k) {
      const uint64_t ft = UnixToFileTime(kSummer + k * 4096 * 86400);
      char text[128];
      ASSERT_LE(custom.DateBound(), sizeof text);
      LocalTime t;
      ASSERT_TRUE(FileTimeToLocal(ft, &t));
      const std::string expected = std::to_string(t.day) + "." + std::to_string(t.month) + "." +
                                   std::to_string(t.year);
      EXPECT_EQ(std::string(text, defaults.WriteDate(text, ft)), expected) << k;
      EXPECT_EQ(std::string(text, custom.WriteDate(text, ft)), FormatDate(ft)) << k;
      EXPECT_EQ(std::string(text, defaults.WriteDate(text, ft)), expected) << k;
    }
  }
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
  for (const Case& c : cases)
    EXPECT_EQ(AnsiToUtf8(FormatPicture(t, c.picture)), c.utf8) << c.picture;
  EXPECT_EQ(FormatPicture(LocalTime{2007, 3, 4, 0, 1, 2}, "h tt"), "12 AM");
  // The same as the user's date format (pictures of numbers and literals are written by
  // steps compiled once).
  SetZone("UTC0");
  const std::optional<uint64_t> fileTime = LocalToFileTime(t);
  ASSERT_TRUE(fileTime);
  for (const Case& c : cases) {
    ASSERT_TRUE(Registry::Instance().SetString(Hive::CurrentUser, "Control Panel\\International",
                                               "sShortDate", c.picture));
    ReloadDateTimeFormats();
    EXPECT_EQ(AnsiToUtf8(FormatDate(*fileTime)), c.utf8) << c.picture;
  }
}

}  // namespace
}  // namespace qv

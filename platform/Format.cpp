#include "platform/Format.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/Registry.h"

namespace qv {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochSeconds = int64_t(kFileTimeUnixEpoch / kTicksPerSecond);

constexpr const char* kDayNames[] = {"neděle",  "pondělí", "úterý", "středa",
                                     "čtvrtek", "pátek",   "sobota"};
constexpr const char* kDayAbbrev[] = {"ne", "po", "út", "st", "čt", "pá", "so"};
constexpr const char* kMonthNames[] = {"leden",  "únor",   "březen",   "duben",
                                       "květen", "červen", "červenec", "srpen",
                                       "září",   "říjen",  "listopad", "prosinec"};

struct Pictures {
  std::string date = "d.M.yyyy";
  std::string time = "H:mm:ss";
  std::string am = "AM";
  std::string pm = "PM";
};

std::mutex g_picturesMutex;
std::optional<Pictures> g_pictures;

Pictures CurrentPictures() {
  std::lock_guard<std::mutex> lock(g_picturesMutex);
  if (!g_pictures) {
    Pictures p;
    const std::string_view key = "Control Panel\\International";
    Registry& reg = Registry::Instance();
    if (auto v = reg.GetString(Hive::CurrentUser, key, "sShortDate"); v && !v->empty()) p.date = *v;
    if (auto v = reg.GetString(Hive::CurrentUser, key, "sTimeFormat"); v && !v->empty())
      p.time = *v;
    if (auto v = reg.GetString(Hive::CurrentUser, key, "s1159")) p.am = *v;
    if (auto v = reg.GetString(Hive::CurrentUser, key, "s2359")) p.pm = *v;
    g_pictures = p;
  }
  return *g_pictures;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::string Number(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

// One run of a picture letter ("dd", "MMMM", ...) turned into text.
std::string FormatField(const LocalTime& t, char letter, size_t count, const Pictures& p) {
  switch (letter) {
    case 'd':
      if (count <= 2) return Number(t.day, int(count));
      return Utf8ToAnsi(count == 3 ? kDayAbbrev[t.dayOfWeek % 7] : kDayNames[t.dayOfWeek % 7]);
    case 'M':
      if (count <= 2) return Number(t.month, int(count));
      if (count == 3) return Utf8ToAnsi(kMonthNames[(t.month + 11) % 12]).substr(0, 3);
      return Utf8ToAnsi(kMonthNames[(t.month + 11) % 12]);
    case 'y':
      if (count == 1) return std::to_string(t.year % 100);
      if (count == 2) return Number(t.year % 100, 2);
      return Number(t.year, 4);
    case 'h':
      return Number(t.hour % 12 == 0 ? 12 : t.hour % 12, count >= 2 ? 2 : 1);
    case 'H':
      return Number(t.hour, count >= 2 ? 2 : 1);
    case 'm':
      return Number(t.minute, count >= 2 ? 2 : 1);
    case 's':
      return Number(t.second, count >= 2 ? 2 : 1);
    case 't': {
      const std::string& marker = t.hour < 12 ? p.am : p.pm;
      return count == 1 ? marker.substr(0, 1) : marker;
    }
  }
  return std::string(count, letter);
}

std::string FormatPictureWith(const LocalTime& t, const std::string& picture, const Pictures& p) {
  std::string out;
  size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
      out += '\'';
      i += 2;
      continue;
    }
    if (c == '\'') {
      // Quoted literal; '' inside or outside quotes stands for one quote.
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    if (c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' ||
        c == 't') {
      size_t n = 1;
      while (i + n < picture.size() && picture[i + n] == c) ++n;
      out += FormatField(t, c, n, p);
      i += n;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace

std::string FormatSize(uint64_t bytes, bool emptyForZero) {
  if (bytes == 0 && emptyForZero) return std::string();
  char buf[64];
  if (bytes <= 1024) {
    std::snprintf(buf, sizeof buf, "%" PRIu64 " B", bytes);
    return buf;
  }
  const char* unit = "KB";
  double divisor = 1024.0;
  if (bytes > (uint64_t(1) << 40)) {
    unit = "TB", divisor = double(uint64_t(1) << 40);
  } else if (bytes > (uint64_t(1) << 30)) {
    unit = "GB", divisor = double(uint64_t(1) << 30);
  } else if (bytes > (uint64_t(1) << 20)) {
    unit = "MB", divisor = double(uint64_t(1) << 20);
  }
  std::snprintf(buf, sizeof buf, "%.2f %s", double(bytes) / divisor, unit);
  return buf;
}

std::string FormatNumber(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

uint64_t UnixToFileTime(int64_t unixSeconds) {
  if (unixSeconds < -kUnixEpochSeconds) return 0;
  if (unixSeconds > int64_t((UINT64_MAX - kFileTimeUnixEpoch) / kTicksPerSecond)) return 0;
  return uint64_t(unixSeconds + kUnixEpochSeconds) * uint64_t(kTicksPerSecond);
}

int64_t FileTimeToUnix(uint64_t fileTime) {
  return int64_t(fileTime / uint64_t(kTicksPerSecond)) - kUnixEpochSeconds;
}

bool FileTimeToLocal(uint64_t fileTime, LocalTime* out) {
  if (fileTime == 0 || out == nullptr) return false;
  const time_t seconds = time_t(FileTimeToUnix(fileTime));
  struct tm tm {};
  if (localtime_r(&seconds, &tm) == nullptr) return false;
  out->year = tm.tm_year + 1900;
  out->month = tm.tm_mon + 1;
  out->day = tm.tm_mday;
  out->hour = tm.tm_hour;
  out->minute = tm.tm_min;
  out->second = tm.tm_sec;
  out->dayOfWeek = tm.tm_wday;
  out->millisecond = int((fileTime % uint64_t(kTicksPerSecond)) / 10000);
  return out->year >= 1601 && out->year <= 30827;
}

std::optional<uint64_t> LocalToFileTime(const LocalTime& t) {
  if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0 || t.millisecond > 999) {
    return std::nullopt;
  }
  struct tm tm {};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  const time_t seconds = mktime(&tm);
  // -1 is also a real second (1969-12-31 23:59:59 UTC); the normalized fields tell.
  if (seconds == time_t(-1) && (tm.tm_year != t.year - 1900 || tm.tm_mday != t.day)) {
    return std::nullopt;
  }
  const uint64_t ft = UnixToFileTime(int64_t(seconds));
  if (ft == 0) return std::nullopt;
  return ft + uint64_t(t.millisecond) * 10000;
}

std::string FormatPicture(const LocalTime& t, const std::string& picture) {
  return FormatPictureWith(t, picture, CurrentPictures());
}

std::string FormatDate(uint64_t fileTime) {
  LocalTime t;
  if (!FileTimeToLocal(fileTime, &t)) return std::string();
  const Pictures p = CurrentPictures();
  return FormatPictureWith(t, p.date, p);
}

std::string FormatTime(uint64_t fileTime) {
  LocalTime t;
  if (!FileTimeToLocal(fileTime, &t)) return std::string();
  const Pictures p = CurrentPictures();
  return FormatPictureWith(t, p.time, p);
}

std::string FormatTimeOfDay(int hour, int minute, int second) {
  LocalTime t;
  t.year = 1601;
  t.month = 1;
  t.day = 1;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  const Pictures p = CurrentPictures();
  return FormatPictureWith(t, p.time, p);
}

std::string FormatDateFixed(uint64_t fileTime) {
  LocalTime t;
  if (!FileTimeToLocal(fileTime, &t)) return std::string();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lu.%02lu.%02lu", (unsigned long)t.day, (unsigned long)t.month,
                (unsigned long)t.year);
  return buf;
}

std::string FormatTimeFixed(uint64_t fileTime) {
  LocalTime t;
  if (!FileTimeToLocal(fileTime, &t)) return std::string();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lu:%02lu:%02lu", (unsigned long)t.hour,
                (unsigned long)t.minute, (unsigned long)t.second);
  return buf;
}

void ReloadDateTimeFormats() {
  std::lock_guard<std::mutex> lock(g_picturesMutex);
  g_pictures.reset();
}

}  // namespace qv

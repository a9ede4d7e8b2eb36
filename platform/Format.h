// Formatters for sizes, numbers, dates and times, and FILETIME conversion.
//
// FILETIME: 100-nanosecond intervals since 1 January 1601 UTC, as a 64-bit value;
// 0 means "no time". Local time follows the TZ environment (localtime_r/mktime).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

// "%lu B" up to 1024 bytes; above that "%.2f KB" (÷1024), above 2^20 "MB", above 2^30
// "GB", above 2^40 "TB" (each unit starts strictly above its threshold).
// Zero gives "0 B", or "" when emptyForZero.
std::string FormatSize(uint64_t bytes, bool emptyForZero = false);

// Digits grouped by threes from the right, groups separated by one blank: "1 234 567".
std::string FormatNumber(uint64_t value);

struct LocalTime {
  int year = 0;   // four digits
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int dayOfWeek = 0;  // 0 = Sunday
  int millisecond = 0;
};

constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;  // 1970-01-01 as FILETIME

// UTC FILETIME -> local broken-down time. False for 0 or values out of range.
bool FileTimeToLocal(uint64_t fileTime, LocalTime* out);
// Local broken-down time -> UTC FILETIME; nullopt when it forms no valid date and time.
std::optional<uint64_t> LocalToFileTime(const LocalTime& local);
uint64_t UnixToFileTime(int64_t unixSeconds);
int64_t FileTimeToUnix(uint64_t fileTime);

// The most bytes WriteSize writes.
constexpr size_t kSizeTextMax = 24;
// FormatSize's text at `p` (room for kSizeTextMax bytes); returns its end.
char* WriteSize(char* p, uint64_t bytes);

// The same texts appended to `out`, for lists and exports that write many of them: no
// printf, the pictures compiled once, the local-time offset looked up once per day (a
// day with a daylight-saving change is converted second by second).
void AppendSize(std::string& out, uint64_t bytes);
void AppendNumber(std::string& out, uint64_t value);
void AppendDate(std::string& out, uint64_t fileTime);
void AppendTime(std::string& out, uint64_t fileTime);
void AppendDateFixed(std::string& out, uint64_t fileTime);
void AppendTimeFixed(std::string& out, uint64_t fileTime);
// The fixed forms of a time already converted (one conversion for both).
void AppendDateFixed(std::string& out, const LocalTime& local);
void AppendTimeFixed(std::string& out, const LocalTime& local);

// In the user's short date / time formats (HKCU "Control Panel\International" values
// "sShortDate", "sTimeFormat", Windows picture syntax; defaults "d.M.yyyy", "H:mm:ss").
// A zero FILETIME gives "".
std::string FormatDate(uint64_t fileTime);
std::string FormatTime(uint64_t fileTime);
// A time of day in the user's time format, as it stands (no time-zone conversion).
std::string FormatTimeOfDay(int hour, int minute, int second);
// Fixed forms "%02lu.%02lu.%02lu" (day, month, four-digit year) and "%02lu:%02lu:%02lu".
std::string FormatDateFixed(uint64_t fileTime);
std::string FormatTimeFixed(uint64_t fileTime);
namespace format_detail {
struct CompiledPictures;
struct OffsetCache;
}  // namespace format_detail

// FormatDate and FormatTime for many FILETIMEs (the rows of a list or an export), written
// through a pointer. The pictures and the zone are taken when it is made: make one per
// batch of rows, so that the next batch sees a change of the settings
// (ReloadDateTimeFormats) or of the zone (tzset). A row's FILETIME is converted once for
// its date and its time. Used on the thread that made it.
class CDateTimeWriter {
 public:
  CDateTimeWriter();
  ~CDateTimeWriter();
  CDateTimeWriter(const CDateTimeWriter&) = delete;
  CDateTimeWriter& operator=(const CDateTimeWriter&) = delete;

  // The most bytes WriteDate / WriteTime write.
  size_t DateBound() const;
  size_t TimeBound() const;
  // False when the pictures can write no TAB, CR or LF.
  bool MayHoldLineBreaks() const;
  // The text at `p` (nothing for a zero FILETIME or one out of range); returns its end.
  char* WriteDate(char* p, uint64_t fileTime);
  char* WriteTime(char* p, uint64_t fileTime);
  // Starts loading what WriteDate and WriteTime will look up for `fileTime`: a caller that
  // writes many rows calls it a few rows ahead, so that a row's day is at hand.
  void Prefetch(uint64_t fileTime) const;

 private:
  // Splits `fileTime` into m_splitDay and m_splitSecond, local, when its UTC day has one
  // offset (false otherwise: a daylight-saving change, a zero time, no cache). A row's
  // date and time split it once.
  bool Split(uint64_t fileTime);
  // The whole local time, by Split or the zone.
  const LocalTime* Local(uint64_t fileTime);

  std::shared_ptr<const format_detail::CompiledPictures> m_pictures;
  format_detail::OffsetCache* m_cache = nullptr;  // this thread's
  uint64_t m_splitTime = 0;
  bool m_splitUniform = false;
  int64_t m_splitDay = 0;
  uint32_t m_splitSecond = 0;
  uint64_t m_lastTime = 0;
  bool m_lastOk = false;
  LocalTime m_last;
};

// The picture-syntax formatter behind FormatDate/FormatTime (d, dd, ddd, dddd, M, MM,
// MMM, MMMM, y, yy, yyyy, h, hh, H, HH, m, mm, s, ss, t, tt, quoted literals). Day and
// month names are Czech (ANSI); the AM/PM markers come from "s1159"/"s2359" (default
// "AM", "PM").
std::string FormatPicture(const LocalTime& t, const std::string& picture);
// The formats are read from the registry once; this makes the next call read them again
// (after the settings change, and in tests).
void ReloadDateTimeFormats();

}  // namespace qv

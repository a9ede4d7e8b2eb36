#include "platform/Format.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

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

// A picture taken apart once: runs of a picture letter and literal texts.
struct PictureToken {
  char letter = 0;  // 0: literal
  size_t count = 0;
  std::string literal;
};
using CompiledPicture = std::vector<PictureToken>;

// A picture of numbers and literals only ("d.M.yyyy", "H:mm:ss"), as steps over one small
// buffer: no name, no marker, at most kSteps steps. `ok` false for any other picture.
struct QuickPicture {
  static constexpr size_t kSteps = 24;
  struct Step {
    char letter = 0;  // 0: `literal` is written
    uint8_t count = 0;
    char literal = 0;
  };
  bool ok = false;
  size_t count = 0;
  Step steps[kSteps];
};

struct CompiledPictures {
  Pictures texts;
  CompiledPicture date;
  CompiledPicture time;
  QuickPicture quickDate;
  QuickPicture quickTime;
  uint32_t generation = 0;  // of g_picturesGeneration when loaded
};

std::mutex g_picturesMutex;
std::shared_ptr<const CompiledPictures> g_pictures;
// Raised by ReloadDateTimeFormats; each thread keeps the pictures of the generation it saw.
std::atomic<uint32_t> g_picturesGeneration{1};

bool IsPictureLetter(char c) {
  return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' ||
         c == 't';
}

void AddLiteral(CompiledPicture& tokens, char c) {
  if (tokens.empty() || tokens.back().letter != 0) tokens.emplace_back();
  tokens.back().literal += c;
}

CompiledPicture CompilePicture(const std::string& picture) {
  CompiledPicture tokens;
  size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
      AddLiteral(tokens, '\'');
      i += 2;
      continue;
    }
    if (c == '\'') {
      // Quoted literal; '' inside or outside quotes stands for one quote.
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            AddLiteral(tokens, '\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        AddLiteral(tokens, picture[i++]);
      }
      continue;
    }
    if (IsPictureLetter(c)) {
      size_t n = 1;
      while (i + n < picture.size() && picture[i + n] == c) ++n;
      tokens.push_back(PictureToken{c, n, {}});
      i += n;
      continue;
    }
    AddLiteral(tokens, c);
    ++i;
  }
  return tokens;
}

QuickPicture MakeQuickPicture(const CompiledPicture& picture) {
  QuickPicture quick;
  for (const PictureToken& token : picture) {
    const bool number =
        (token.letter == 'd' || token.letter == 'M') ? token.count <= 2 : token.letter != 't';
    if (token.letter != 0 && (!number || token.count > 255)) return QuickPicture();
    const size_t steps = token.letter != 0 ? 1 : token.literal.size();
    if (steps > QuickPicture::kSteps - quick.count) return QuickPicture();
    if (token.letter != 0)
      quick.steps[quick.count++] = {token.letter, uint8_t(token.count), 0};
    else
      for (char c : token.literal) quick.steps[quick.count++] = {0, 0, c};
  }
  quick.ok = true;
  return quick;
}

std::shared_ptr<const CompiledPictures> LoadPictures() {
  auto p = std::make_shared<CompiledPictures>();
  const std::string_view key = "Control Panel\\International";
  Registry& reg = Registry::Instance();
  Pictures& t = p->texts;
  if (auto v = reg.GetString(Hive::CurrentUser, key, "sShortDate"); v && !v->empty()) t.date = *v;
  if (auto v = reg.GetString(Hive::CurrentUser, key, "sTimeFormat"); v && !v->empty()) t.time = *v;
  if (auto v = reg.GetString(Hive::CurrentUser, key, "s1159")) t.am = *v;
  if (auto v = reg.GetString(Hive::CurrentUser, key, "s2359")) t.pm = *v;
  p->date = CompilePicture(t.date);
  p->time = CompilePicture(t.time);
  p->quickDate = MakeQuickPicture(p->date);
  p->quickTime = MakeQuickPicture(p->time);
  p->generation = g_picturesGeneration.load(std::memory_order_acquire);
  return p;
}

const CompiledPictures& CurrentPictures() {
  thread_local std::shared_ptr<const CompiledPictures> mine;
  thread_local uint32_t seen = 0;
  const uint32_t generation = g_picturesGeneration.load(std::memory_order_acquire);
  if (!mine || seen != generation) {
    std::lock_guard<std::mutex> lock(g_picturesMutex);
    if (!g_pictures) g_pictures = LoadPictures();
    mine = g_pictures;
    seen = generation;
  }
  return *mine;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// append(pointer, pointer) would go through a temporary string: append by length.
void AppendRange(std::string& out, const char* begin, const char* end) {
  out.append(begin, size_t(end - begin));
}

// `value` in decimal, zero-padded to `width` digits ("%0*u"), written at `p`; at most 10
// characters for the widths here (1 to 4). Returns the end.
char* WritePadded(char* p, unsigned v, int width) {
  if (v < 100 && width <= 2) {
    if (v >= 10 || width == 2) {
      p[0] = char('0' + v / 10);
      p[1] = char('0' + v % 10);
      return p + 2;
    }
    *p = char('0' + v);
    return p + 1;
  }
  char digits[12];
  char* const end = digits + sizeof digits;
  char* q = end;
  do {
    *--q = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (end - q < width) *--q = '0';
  std::memcpy(p, q, size_t(end - q));
  return p + (end - q);
}

// WritePadded for any int (widths up to 4): at most 16 characters.
char* WriteSigned(char* p, int value, int width) {
  if (value >= 0) return WritePadded(p, unsigned(value), width);
  return p + std::snprintf(p, 16, "%0*d", width, value);
}

void AppendPadded(std::string& out, int value, int width) {
  char buf[16];
  AppendRange(out, buf, WriteSigned(buf, value, width));
}

void AppendAnsi(std::string& out, const char* utf8, size_t limit = std::string::npos) {
  out += Utf8ToAnsi(utf8).substr(0, limit);
}

// The number and its width of a numeric run ("d", "dd", "M", "MM", "y", "yy", "yyyy", "h",
// "hh", "H", "HH", "m", "mm", "s", "ss"); false for names and markers.
inline bool NumericField(const LocalTime& t, char letter, size_t count, int* value, int* width) {
  const int w = count >= 2 ? 2 : 1;
  switch (letter) {
    case 'd':
      *value = t.day, *width = int(count);
      return count <= 2;
    case 'M':
      *value = t.month, *width = int(count);
      return count <= 2;
    case 'y':
      *value = count <= 2 ? t.year % 100 : t.year, *width = count <= 2 ? int(count) : 4;
      return true;
    case 'h':
      *value = t.hour % 12 == 0 ? 12 : t.hour % 12, *width = w;
      return true;
    case 'H':
      *value = t.hour, *width = w;
      return true;
    case 'm':
      *value = t.minute, *width = w;
      return true;
    case 's':
      *value = t.second, *width = w;
      return true;
    default:
      return false;
  }
}

// One run of a picture letter ("dd", "MMMM", ...) turned into text.
void AppendField(std::string& out, const LocalTime& t, char letter, size_t count,
                 const Pictures& p) {
  int value = 0, width = 0;
  if (NumericField(t, letter, count, &value, &width)) return AppendPadded(out, value, width);
  switch (letter) {
    case 'd':
      return AppendAnsi(out, count == 3 ? kDayAbbrev[t.dayOfWeek % 7] : kDayNames[t.dayOfWeek % 7]);
    case 'M':
      return AppendAnsi(out, kMonthNames[(t.month + 11) % 12], count == 3 ? 3 : std::string::npos);
    case 't': {
      const std::string& marker = t.hour < 12 ? p.am : p.pm;
      out += count == 1 ? marker.substr(0, 1) : marker;
      return;
    }
  }
  out.append(count, letter);
}

// Numbers and literals are gathered in a small buffer: one append per picture, not one
// per field (a time column is written once per row of a list or an export).
void AppendPicture(std::string& out, const LocalTime& t, const CompiledPicture& picture,
                   const Pictures& p) {
  char buf[64];
  char* q = buf;
  for (const PictureToken& token : picture) {
    if (buf + sizeof buf - q < 16) {  // room for any number
      AppendRange(out, buf, q);
      q = buf;
    }
    int value = 0, width = 0;
    if (token.letter == 0 && token.literal.size() <= size_t(buf + sizeof buf - q)) {
      for (char c : token.literal) *q++ = c;  // a separator or two: no memcpy call
    } else if (token.letter != 0 && NumericField(t, token.letter, token.count, &value, &width) &&
               value >= 0) {
      q = WritePadded(q, unsigned(value), width);
    } else {
      AppendRange(out, buf, q);
      q = buf;
      if (token.letter == 0)
        out += token.literal;
      else
        AppendField(out, t, token.letter, token.count, p);
    }
  }
  AppendRange(out, buf, q);
}

// What AppendPicture writes for a picture of numbers and literals, in one append.
void AppendQuickPicture(std::string& out, const LocalTime& t, const QuickPicture& picture) {
  char buf[QuickPicture::kSteps * 16];
  char* q = buf;
  for (size_t i = 0; i < picture.count; ++i) {
    const QuickPicture::Step& step = picture.steps[i];
    int value = 0, width = 0;
    if (step.letter == 0)
      *q++ = step.literal;
    else if (NumericField(t, step.letter, step.count, &value, &width))
      q = WriteSigned(q, value, width);
  }
  AppendRange(out, buf, q);
}

void AppendPicture(std::string& out, const LocalTime& t, const CompiledPictures& p, bool date) {
  const QuickPicture& quick = date ? p.quickDate : p.quickTime;
  if (quick.ok)
    AppendQuickPicture(out, t, quick);
  else
    AppendPicture(out, t, date ? p.date : p.time, p.texts);
}

// Days since 1970-01-01 -> year, month, day (proleptic Gregorian).
void CivilFromDays(int64_t z, LocalTime* t) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  t->year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
  t->month = int(month);
  t->day = int(doy - (153 * mp + 2) / 5 + 1);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The zone that tzset() set up last: its names and offsets. Cached offsets belong to it.
struct ZoneKey {
  const char* zone0 = nullptr;
  const char* zone1 = nullptr;
  long timezone = 0;
  int daylight = 0;
  bool operator==(const ZoneKey&) const = default;
};

ZoneKey CurrentZone() { return ZoneKey{tzname[0], tzname[1], timezone, daylight}; }

// The UTC offset of a whole UTC day, or nothing (not uniform) when it changes within
// the day.
// Eight bytes: the cache of 4096 days (32 KB) stays within a first-level data cache
// (days of FILETIMEs fit 32 bits: 1601 is day -134774, the last FILETIME day 21350398).
struct DayOffset {
  static constexpr int32_t kChanges = INT32_MIN;  // the offset changes within the day
  int32_t day = INT32_MIN;
  int32_t offset = kChanges;
  bool Uniform() const { return offset != kChanges; }
};

// Days cached per thread, by day number modulo the count: a catalogue's times spread
// over years, and 4096 days (11 years) keep a walk over them from asking the zone
// twice per entry.
constexpr size_t kCachedDays = 4096;
struct OffsetCache {
  ZoneKey zone;
  DayOffset days[kCachedDays];
};

bool OffsetAt(int64_t seconds, long* offset) {
  const time_t t = time_t(seconds);
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr) return false;
  *offset = tm.tm_gmtoff;
  return true;
}

void ComputeDayOffset(int64_t day, DayOffset* entry) {
  long first = 0, last = 0;
  const bool uniform =
      OffsetAt(day * 86400, &first) && OffsetAt(day * 86400 + 86399, &last) && first == last;
  entry->offset = uniform ? int32_t(first) : DayOffset::kChanges;
  entry->day = int32_t(day);
}

DayOffset OffsetOfDay(int64_t day) {
  thread_local std::unique_ptr<OffsetCache> cache;
  if (!cache) cache.reset(new (std::nothrow) OffsetCache);
  DayOffset fresh;
  if (!cache || day <= INT32_MIN || day > INT32_MAX) {
    ComputeDayOffset(day, &fresh);
    return fresh;
  }
  if (!(cache->zone == CurrentZone())) {
    for (DayOffset& d : cache->days) d = DayOffset();
    cache->zone = CurrentZone();
  }
  DayOffset& entry = cache->days[uint64_t(day) % kCachedDays];
  if (entry.day == day) return entry;
  ComputeDayOffset(day, &entry);
  // localtime_r may have read the zone for the first time: key on what it left.
  if (!(cache->zone == CurrentZone())) {
    fresh = entry;
    for (DayOffset& d : cache->days) d = DayOffset();
    cache->zone = CurrentZone();
    cache->days[uint64_t(day) % kCachedDays] = fresh;
  }
  return entry;
}

bool SlowLocal(int64_t unixSeconds, LocalTime* out) {
  const time_t seconds = time_t(unixSeconds);
  struct tm tm {};
  if (localtime_r(&seconds, &tm) == nullptr) return false;
  out->year = tm.tm_year + 1900;
  out->month = tm.tm_mon + 1;
  out->day = tm.tm_mday;
  out->hour = tm.tm_hour;
  out->minute = tm.tm_min;
  out->second = tm.tm_sec;
  out->dayOfWeek = tm.tm_wday;
  return true;
}

}  // namespace

void AppendSize(std::string& out, uint64_t bytes) {
  char buf[64];
  if (bytes <= 1024) {
    char* end = std::to_chars(buf, buf + sizeof buf, bytes).ptr;
    *end++ = ' ';
    *end++ = 'B';
    AppendRange(out, buf, end);
    return;
  }
  const char* unit = " KB";
  int shift = 10;
  if (bytes > (uint64_t(1) << 40)) {
    unit = " TB", shift = 40;
  } else if (bytes > (uint64_t(1) << 30)) {
    unit = " GB", shift = 30;
  } else if (bytes > (uint64_t(1) << 20)) {
    unit = " MB", shift = 20;
  }
  if (bytes < (uint64_t(1) << 53)) {
    // What printf's "%.2f" writes, in integers: bytes / 2^shift is exact in a double,
    // so its hundredths are bytes * 100 / 2^shift, rounded to nearest, ties to even.
    const uint64_t scaled = bytes * 100;
    const uint64_t half = uint64_t(1) << (shift - 1);
    const uint64_t rest = scaled & ((uint64_t(1) << shift) - 1);
    uint64_t hundredths = scaled >> shift;
    if (rest > half || (rest == half && (hundredths & 1) != 0)) ++hundredths;
    char* end = std::to_chars(buf, buf + sizeof buf, hundredths / 100).ptr;
    *end++ = '.';
    *end++ = char('0' + hundredths % 100 / 10);
    *end++ = char('0' + hundredths % 10);
    std::memcpy(end, unit, 3);
    AppendRange(out, buf, end + 3);
  } else {
    // to_chars with a precision writes what printf's "%.2f" writes.
    AppendRange(out, buf,
                std::to_chars(buf, buf + sizeof buf, double(bytes) / double(uint64_t(1) << shift),
                              std::chars_format::fixed, 2)
                    .ptr);
    out += unit;
  }
}

std::string FormatSize(uint64_t bytes, bool emptyForZero) {
  std::string out;
  if (bytes != 0 || !emptyForZero) AppendSize(out, bytes);
  return out;
}

void AppendNumber(std::string& out, uint64_t value) {
  char digits[24], grouped[32];
  const size_t n = size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  char* q = grouped;
  for (size_t i = 0; i < n; ++i) {
    if (i != 0 && (n - i) % 3 == 0) *q++ = ' ';
    *q++ = digits[i];
  }
  AppendRange(out, grouped, q);
}

std::string FormatNumber(uint64_t value) {
  std::string out;
  AppendNumber(out, value);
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

// FileTimeToLocal without the last time kept.
static bool ConvertToLocal(uint64_t fileTime, LocalTime* out) {
  const int64_t seconds = FileTimeToUnix(fileTime);
  const DayOffset day = OffsetOfDay(FloorDiv(seconds, 86400));
  if (day.Uniform()) {
    const int64_t local = seconds + day.offset;
    const int64_t days = FloorDiv(local, 86400);
    const int64_t inDay = local - days * 86400;
    CivilFromDays(days, out);
    out->hour = int(inDay / 3600);
    out->minute = int(inDay / 60 % 60);
    out->second = int(inDay % 60);
    out->dayOfWeek = int((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
  } else if (!SlowLocal(seconds, out)) {
    return false;
  }
  out->millisecond = int((fileTime % uint64_t(kTicksPerSecond)) / 10000);
  return out->year >= 1601 && out->year <= 30827;
}

bool FileTimeToLocal(uint64_t fileTime, LocalTime* out) {
  if (fileTime == 0 || out == nullptr) return false;
  // The last time converted on this thread: a row shows the date and the time of one
  // FILETIME, one after the other.
  thread_local uint64_t lastTime = 0;
  thread_local ZoneKey lastZone;
  thread_local LocalTime last;
  if (fileTime == lastTime && lastZone == CurrentZone()) {
    *out = last;
    return true;
  }
  if (!ConvertToLocal(fileTime, out)) return false;
  lastTime = fileTime, lastZone = CurrentZone(), last = *out;
  return true;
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
  std::string out;
  AppendPicture(out, t, CompilePicture(picture), CurrentPictures().texts);
  return out;
}

void AppendDate(std::string& out, uint64_t fileTime) {
  const CompiledPictures& p = CurrentPictures();
  LocalTime t;
  if (FileTimeToLocal(fileTime, &t)) AppendPicture(out, t, p, true);
}

void AppendTime(std::string& out, uint64_t fileTime) {
  const CompiledPictures& p = CurrentPictures();
  LocalTime t;
  if (FileTimeToLocal(fileTime, &t)) AppendPicture(out, t, p, false);
}

void AppendDateFixed(std::string& out, const LocalTime& t) {
  char buf[64];
  char* q = WriteSigned(buf, t.day, 2);
  *q++ = '.';
  q = WriteSigned(q, t.month, 2);
  *q++ = '.';
  AppendRange(out, buf, WriteSigned(q, t.year, 2));
}

void AppendTimeFixed(std::string& out, const LocalTime& t) {
  char buf[64];
  char* q = WriteSigned(buf, t.hour, 2);
  *q++ = ':';
  q = WriteSigned(q, t.minute, 2);
  *q++ = ':';
  AppendRange(out, buf, WriteSigned(q, t.second, 2));
}

void AppendDateFixed(std::string& out, uint64_t fileTime) {
  LocalTime t;
  if (FileTimeToLocal(fileTime, &t)) AppendDateFixed(out, t);
}

void AppendTimeFixed(std::string& out, uint64_t fileTime) {
  LocalTime t;
  if (FileTimeToLocal(fileTime, &t)) AppendTimeFixed(out, t);
}

std::string FormatDate(uint64_t fileTime) {
  std::string out;
  AppendDate(out, fileTime);
  return out;
}

std::string FormatTime(uint64_t fileTime) {
  std::string out;
  AppendTime(out, fileTime);
  return out;
}

std::string FormatTimeOfDay(int hour, int minute, int second) {
  LocalTime t;
  t.year = 1601;
  t.month = 1;
  t.day = 1;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  std::string out;
  const CompiledPictures& p = CurrentPictures();
  AppendPicture(out, t, p, false);
  return out;
}

std::string FormatDateFixed(uint64_t fileTime) {
  std::string out;
  AppendDateFixed(out, fileTime);
  return out;
}

std::string FormatTimeFixed(uint64_t fileTime) {
  std::string out;
  AppendTimeFixed(out, fileTime);
  return out;
}

void ReloadDateTimeFormats() {
  std::lock_guard<std::mutex> lock(g_picturesMutex);
  g_pictures.reset();
  g_picturesGeneration.fetch_add(1, std::memory_order_release);
}

}  // namespace qv

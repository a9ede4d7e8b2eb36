#include "platform/Format.h"

#include <algorithm>
#include <array>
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
  // The number a step writes (NumberStep's).
  enum Field : uint8_t {
    kLiteral,  // `literal` is written
    kDay,
    kMonth,
    kYear,
    kYearOfCentury,
    kHour,
    kHour12,
    kMinute,
    kSecond,
  };
  struct Step {
    Field field = kLiteral;
    uint8_t width = 0;
    char literal = 0;
  };
  bool ok = false;
  size_t count = 0;
  Step steps[kSteps];
};

}  // namespace

namespace format_detail {

struct CompiledPictures {
  Pictures texts;
  CompiledPicture date;
  CompiledPicture time;
  QuickPicture quickDate;
  QuickPicture quickTime;
  size_t dateBound = 0;  // the most bytes a date / a time text takes
  size_t timeBound = 0;
  // The date picture writes nothing of the time of day (no hour, minute, second or marker):
  // its text is that of the day alone.
  bool dateOfDayOnly = false;
  // The time picture is quick and writes only fields of the time of day.
  bool quickTimeOfDayOnly = false;
  uint32_t generation = 0;  // of g_picturesGeneration when loaded
};

}  // namespace format_detail

namespace {

using format_detail::CompiledPictures;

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

// The number a run of a picture letter writes ("d", "dd", "M", "MM", "y", "yy", "yyyy",
// "h", "hh", "H", "HH", "m", "mm", "s", "ss") and its width; kLiteral for names and
// markers.
QuickPicture::Step NumberStep(char letter, size_t count) {
  using Q = QuickPicture;
  const uint8_t width = count >= 2 ? 2 : 1;
  switch (letter) {
    case 'd':
      return count <= 2 ? Q::Step{Q::kDay, width, 0} : Q::Step{};
    case 'M':
      return count <= 2 ? Q::Step{Q::kMonth, width, 0} : Q::Step{};
    case 'y':
      return count <= 2 ? Q::Step{Q::kYearOfCentury, width, 0} : Q::Step{Q::kYear, 4, 0};
    case 'h':
      return {Q::kHour12, width, 0};
    case 'H':
      return {Q::kHour, width, 0};
    case 'm':
      return {Q::kMinute, width, 0};
    case 's':
      return {Q::kSecond, width, 0};
    default:
      return {};
  }
}

QuickPicture MakeQuickPicture(const CompiledPicture& picture) {
  QuickPicture quick;
  for (const PictureToken& token : picture) {
    const size_t steps = token.letter != 0 ? 1 : token.literal.size();
    if (steps > QuickPicture::kSteps - quick.count) return QuickPicture();
    if (token.letter == 0) {
      for (char c : token.literal) quick.steps[quick.count++] = {QuickPicture::kLiteral, 0, c};
      continue;
    }
    const QuickPicture::Step step = NumberStep(token.letter, token.count);
    if (step.field == QuickPicture::kLiteral) return QuickPicture();  // a name or a marker
    quick.steps[quick.count++] = step;
  }
  quick.ok = true;
  return quick;
}

// The most bytes one number of a picture takes (WriteSigned).
constexpr size_t kNumberRoom = 16;

// The most bytes WritePicture writes for `picture`: day and month names are shorter than
// a number's room, a marker is the longer of the two.
size_t PictureBound(const CompiledPicture& picture, const Pictures& p) {
  size_t bound = 0;
  for (const PictureToken& token : picture) {
    if (token.letter == 0)
      bound += token.literal.size();
    else if (token.letter == 't')
      bound += std::max(p.am.size(), p.pm.size());
    else
      bound += std::max(kNumberRoom, token.count);
  }
  return bound;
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
  p->dateBound = PictureBound(p->date, t);
  p->timeBound = PictureBound(p->time, t);
  const auto ofTimeOfDay = [](const PictureToken& token) {
    return token.letter == 'h' || token.letter == 'H' || token.letter == 'm' ||
           token.letter == 's' || token.letter == 't';
  };
  p->dateOfDayOnly = std::none_of(p->date.begin(), p->date.end(), ofTimeOfDay);
  p->quickTimeOfDayOnly =
      p->quickTime.ok && std::all_of(p->time.begin(), p->time.end(), [&](const PictureToken& t) {
        return t.letter == 0 || ofTimeOfDay(t);
      });
  p->generation = g_picturesGeneration.load(std::memory_order_acquire);
  return p;
}

// The pictures this thread uses (CurrentPictures brings them up to date).
std::shared_ptr<const CompiledPictures>& ThreadPictures() {
  thread_local std::shared_ptr<const CompiledPictures> mine;
  return mine;
}

const CompiledPictures& CurrentPictures() {
  std::shared_ptr<const CompiledPictures>& mine = ThreadPictures();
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

// "00" to "99".
constexpr auto kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (int i = 0; i < 100; ++i) {
    digits[2 * i] = char('0' + i / 10);
    digits[2 * i + 1] = char('0' + i % 10);
  }
  return digits;
}();

// `value` in decimal, zero-padded to `width` digits ("%0*u"), written at `p`; at most 10
// characters for the widths here (1 to 4). Returns the end.
inline char* WritePadded(char* p, unsigned v, int width) {
  if (v < 100 && width <= 2) {
    // Days, months and hours take one digit or two at random: no branch on it. Two bytes
    // are written either way (every caller gives a number more room than that).
    const unsigned one = v < 10 && width < 2 ? 1 : 0;
    std::memcpy(p, kTwoDigits.data() + 2 * v + one, 2);
    return p + 2 - one;
  }
  if (v >= 1000 && v < 10000 && width <= 4) {  // a year
    std::memcpy(p, kTwoDigits.data() + 2 * (v / 100), 2);
    std::memcpy(p + 2, kTwoDigits.data() + 2 * (v % 100), 2);
    return p + 4;
  }
  char buffer[12];
  char* const end = buffer + sizeof buffer;
  char* q = end;
  do {
    *--q = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (end - q < width) *--q = '0';
  std::memcpy(p, q, size_t(end - q));
  return p + (end - q);
}

[[gnu::noinline]] char* WriteNegative(char* p, int value, int width) {
  return p + std::snprintf(p, 16, "%0*d", width, value);
}

// WritePadded for any int (widths up to 4): at most 16 characters. Inline: a row's date
// and time are six of these.
inline char* WriteSigned(char* p, int value, int width) {
  if (value >= 0) [[likely]]
    return WritePadded(p, unsigned(value), width);
  return WriteNegative(p, value, width);
}

char* WriteText(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// The number of a step's field.
inline int FieldValue(const LocalTime& t, QuickPicture::Field field) {
  switch (field) {
    case QuickPicture::kDay:
      return t.day;
    case QuickPicture::kMonth:
      return t.month;
    case QuickPicture::kYear:
      return t.year;
    case QuickPicture::kYearOfCentury:
      return t.year % 100;
    case QuickPicture::kHour:
      return t.hour;
    case QuickPicture::kHour12:
      return t.hour % 12 == 0 ? 12 : t.hour % 12;
    case QuickPicture::kMinute:
      return t.minute;
    case QuickPicture::kSecond:
      return t.second;
    default:
      return 0;
  }
}

// One run of a picture letter that is not a number ("ddd", "MMMM", "tt") at `p`.
char* WriteNamedField(char* p, const LocalTime& t, char letter, size_t count,
                      const Pictures& pictures) {
  switch (letter) {
    case 'd':
      return WriteText(
          p, Utf8ToAnsi(count == 3 ? kDayAbbrev[t.dayOfWeek % 7] : kDayNames[t.dayOfWeek % 7]));
    case 'M':
      return WriteText(p, std::string_view(Utf8ToAnsi(kMonthNames[(t.month + 11) % 12]))
                              .substr(0, count == 3 ? 3 : std::string_view::npos));
    case 't': {
      const std::string& marker = t.hour < 12 ? pictures.am : pictures.pm;
      return WriteText(p, std::string_view(marker).substr(0, count == 1 ? 1 : marker.size()));
    }
  }
  std::memset(p, letter, count);
  return p + count;
}

// The text of `picture` at `p` (room for its PictureBound); returns the end.
char* WritePicture(char* p, const LocalTime& t, const CompiledPicture& picture,
                   const Pictures& pictures) {
  for (const PictureToken& token : picture) {
    if (token.letter == 0) {
      p = WriteText(p, token.literal);
      continue;
    }
    const QuickPicture::Step step = NumberStep(token.letter, token.count);
    if (step.field != QuickPicture::kLiteral)
      p = WriteSigned(p, FieldValue(t, step.field), step.width);
    else
      p = WriteNamedField(p, t, token.letter, token.count, pictures);
  }
  return p;
}

// What WritePicture writes for a picture of numbers and literals.
char* WriteQuickPicture(char* p, const LocalTime& t, const QuickPicture& picture) {
  for (size_t i = 0; i < picture.count; ++i) {
    const QuickPicture::Step& step = picture.steps[i];
    if (step.field == QuickPicture::kLiteral)
      *p++ = step.literal;
    else
      p = WriteSigned(p, FieldValue(t, step.field), step.width);
  }
  return p;
}

char* WritePicture(char* p, const LocalTime& t, const CompiledPictures& pictures, bool date) {
  const QuickPicture& quick = date ? pictures.quickDate : pictures.quickTime;
  if (quick.ok) return WriteQuickPicture(p, t, quick);
  return WritePicture(p, t, date ? pictures.date : pictures.time, pictures.texts);
}

// Appends what `write` writes at a pointer, given room for `bound` bytes.
template <typename Write>
void AppendWritten(std::string& out, size_t bound, Write write) {
  const size_t old = out.size();
  out.resize(old + bound);
  out.resize(size_t(write(out.data() + old) - out.data()));
}

void AppendPicture(std::string& out, const LocalTime& t, const CompiledPictures& p, bool date) {
  AppendWritten(out, date ? p.dateBound : p.timeBound,
                [&](char* q) { return WritePicture(q, t, p, date); });
}

// Days since 1970-01-01 -> year, month, day (proleptic Gregorian), for the days of
// FILETIMEs and a day either side (-134775 to 21350400). Neri and Schneider's
// Euclidean affine form: multiplications and shifts in 32 bits, the count moved by 82
// eras of 400 years so that every day counted is positive.
void CivilFromDays(int64_t z, LocalTime* t) {
  constexpr uint32_t kEras = 82;
  constexpr uint32_t kDays = 719468 + 146097 * kEras;  // 0000-03-01, moved
  const uint32_t n1 = 4 * (uint32_t(z) + kDays) + 3;
  const uint32_t century = n1 / 146097;
  const uint32_t n2 = n1 % 146097 / 4 * 4 + 3;
  const uint64_t p2 = uint64_t(2939745) * n2;
  const uint32_t yearOfCentury = uint32_t(p2 >> 32);
  const uint32_t dayOfYear = uint32_t(p2) / 2939745 / 4;  // from 1 March
  const uint32_t n3 = 2141 * dayOfYear + 197913;
  const uint32_t january = dayOfYear >= 306 ? 1 : 0;
  t->year = int(100 * century + yearOfCentury + january) - int(400 * kEras);
  t->month = int(january != 0 ? (n3 >> 16) - 12 : n3 >> 16);
  t->day = int((n3 & 0xffff) / 2141 + 1);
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
// the day (days of FILETIMEs fit 32 bits: 1601 is day -134774, the last FILETIME day
// 21350398).
struct DayOffset {
  static constexpr int32_t kChanges = INT32_MIN;  // the offset changes within the day
  int32_t day = INT32_MIN;
  int32_t offset = kChanges;
  bool Uniform() const { return offset != kChanges; }
};

// The first and last local day whose year a FILETIME's date can have (1601-01-01 and
// 30827-12-31).
constexpr int64_t kFirstDay = -134774;
constexpr int64_t kLastDay = 10540167;

// A cached day: the offset of the UTC day and the text of the date picture for the
// calendar day of that number (a CDateTimeWriter's, as the texts' generation says).
struct CachedDay {
  static constexpr uint8_t kNoText = 0xff;
  static constexpr size_t kTextRoom = 16;
  DayOffset offset;
  uint8_t dateSize = kNoText;
  char date[kTextRoom];
};

// Days cached per thread, by day number modulo the count: a catalogue's times spread
// over years, and 4096 days (11 years) keep a walk over them from asking the zone
// twice per entry and from writing each date anew.
constexpr size_t kCachedDays = 4096;

}  // namespace

namespace format_detail {

struct OffsetCache {
  ZoneKey zone;
  uint32_t textGeneration = 0;  // the pictures' generation of the dates' texts
  CachedDay days[kCachedDays];

  // Empties the cache when the zone is no longer the one it was made for.
  void Follow() {
    const ZoneKey now = CurrentZone();
    if (zone == now) return;
    for (CachedDay& d : days) d = CachedDay();
    zone = now;
  }
  // Forgets the dates' texts when they were written with other pictures.
  void FollowTexts(uint32_t generation) {
    if (textGeneration == generation) return;
    for (CachedDay& d : days) d.dateSize = CachedDay::kNoText;
    textGeneration = generation;
  }
};

}  // namespace format_detail

namespace {

using format_detail::OffsetCache;

// The cache of this thread, following the zone in force; nullptr when it could not be
// allocated.
OffsetCache* ThreadOffsetCache() {
  thread_local std::unique_ptr<OffsetCache> cache;
  if (!cache) cache.reset(new (std::nothrow) OffsetCache);
  if (cache) cache->Follow();
  return cache.get();
}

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

// CachedDayOf's entry when it holds another day.
[[gnu::noinline]] CachedDay* RefillDay(OffsetCache* cache, int64_t day) {
  CachedDay& entry = cache->days[uint64_t(day) % kCachedDays];
  ComputeDayOffset(day, &entry.offset);
  entry.dateSize = CachedDay::kNoText;
  // localtime_r may have read the zone for the first time: key on what it left.
  if (!(cache->zone == CurrentZone())) {
    const DayOffset fresh = entry.offset;
    for (CachedDay& d : cache->days) d = CachedDay();
    cache->zone = CurrentZone();
    entry.offset = fresh;
  }
  return &entry;
}

// The entry of `day` in `cache` (not nullptr), its offset computed when it held another
// day; nullptr for a day out of the cache's range.
inline CachedDay* CachedDayOf(OffsetCache* cache, int64_t day) {
  if (day <= INT32_MIN || day > INT32_MAX) return nullptr;
  CachedDay& entry = cache->days[uint64_t(day) % kCachedDays];
  if (entry.offset.day == day) [[likely]]
    return &entry;
  return RefillDay(cache, day);
}

// The offset of `day` from `cache` (ThreadOffsetCache, or nullptr for none).
DayOffset OffsetOfDay(OffsetCache* cache, int64_t day) {
  if (cache != nullptr)
    if (const CachedDay* entry = CachedDayOf(cache, day)) return entry->offset;
  DayOffset fresh;
  ComputeDayOffset(day, &fresh);
  return fresh;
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

char* WriteSize(char* p, uint64_t bytes) {
  char* const limit = p + kSizeTextMax - 3;  // the unit follows the number
  if (bytes <= 1024) {
    p = std::to_chars(p, limit, bytes).ptr;
    *p++ = ' ';
    *p++ = 'B';
    return p;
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
    p = std::to_chars(p, limit, hundredths / 100).ptr;
    *p++ = '.';
    std::memcpy(p, kTwoDigits.data() + 2 * (hundredths % 100), 2);
    p += 2;
  } else {
    // to_chars with a precision writes what printf's "%.2f" writes.
    p = std::to_chars(p, limit, double(bytes) / double(uint64_t(1) << shift),
                      std::chars_format::fixed, 2)
            .ptr;
  }
  std::memcpy(p, unit, 3);
  return p + 3;
}

void AppendSize(std::string& out, uint64_t bytes) {
  char buf[kSizeTextMax];
  AppendRange(out, buf, WriteSize(buf, bytes));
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

namespace {

// The date of a local day (days since 1970-01-01).
void DateOfDay(int64_t days, LocalTime* out) {
  CivilFromDays(days, out);
  out->dayOfWeek = int((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
}

// The time of day of `inDay` seconds and the milliseconds of `fileTime`.
void TimeOfDay(uint32_t inDay, uint64_t fileTime, LocalTime* out) {
  out->hour = int(inDay / 3600);
  out->minute = int(inDay / 60 % 60);
  out->second = int(inDay % 60);
  out->millisecond = int((fileTime % uint64_t(kTicksPerSecond)) / 10000);
}

bool InFileTimeYears(const LocalTime& t) { return t.year >= 1601 && t.year <= 30827; }

// The UTC day of a FILETIME (days since 1970-01-01; FILETIMEs count from kFirstDay):
// unsigned, so one division.
inline int64_t UtcDayOf(uint64_t fileTime) {
  return int64_t(fileTime / uint64_t(kTicksPerSecond * 86400)) + kFirstDay;
}

// FileTimeToLocal without the last time kept, the offsets from `cache` (may be nullptr).
bool ConvertToLocal(OffsetCache* cache, uint64_t fileTime, LocalTime* out) {
  if (fileTime == 0) return false;
  const int64_t seconds = FileTimeToUnix(fileTime);
  const DayOffset day = OffsetOfDay(cache, FloorDiv(seconds, 86400));
  if (!day.Uniform()) {
    if (!SlowLocal(seconds, out)) return false;
    out->millisecond = int((fileTime % uint64_t(kTicksPerSecond)) / 10000);
    return InFileTimeYears(*out);
  }
  const int64_t local = seconds + day.offset;
  const int64_t days = FloorDiv(local, 86400);
  DateOfDay(days, out);
  TimeOfDay(uint32_t(local - days * 86400), fileTime, out);
  return InFileTimeYears(*out);
}

}  // namespace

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
  if (!ConvertToLocal(ThreadOffsetCache(), fileTime, out)) return false;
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
  const CompiledPicture compiled = CompilePicture(picture);
  const Pictures& texts = CurrentPictures().texts;
  std::string out;
  AppendWritten(out, PictureBound(compiled, texts),
                [&](char* p) { return WritePicture(p, t, compiled, texts); });
  return out;
}

CDateTimeWriter::CDateTimeWriter() {
  CurrentPictures();  // this thread's pictures are those in force
  m_pictures = ThreadPictures();
  m_cache = ThreadOffsetCache();
}

CDateTimeWriter::~CDateTimeWriter() = default;

size_t CDateTimeWriter::DateBound() const { return m_pictures->dateBound; }
size_t CDateTimeWriter::TimeBound() const { return m_pictures->timeBound; }

bool CDateTimeWriter::MayHoldLineBreaks() const {
  // Only the literals of the pictures and the markers can: names and numbers cannot.
  const Pictures& t = m_pictures->texts;
  for (const std::string* text : {&t.date, &t.time, &t.am, &t.pm})
    if (text->find_first_of("\t\r\n") != std::string::npos) return true;
  return false;
}

bool CDateTimeWriter::Split(uint64_t fileTime) {
  if (fileTime == m_splitTime) return m_splitUniform;
  m_splitTime = fileTime;
  m_splitUniform = false;
  if (fileTime == 0 || m_cache == nullptr) return false;
  const CachedDay* utc = CachedDayOf(m_cache, UtcDayOf(fileTime));
  // Local seconds counted from two days before 1601: unsigned all the way (a zone's
  // offset is less than two days).
  constexpr int64_t kBase = 2 * 86400;
  if (utc == nullptr || !utc->offset.Uniform() || utc->offset.offset <= -kBase) return false;
  const uint64_t local =
      fileTime / uint64_t(kTicksPerSecond) + uint64_t(kBase + utc->offset.offset);
  const uint64_t day = local / 86400;
  m_splitDay = int64_t(day) - 2 + kFirstDay;
  m_splitSecond = uint32_t(local - day * 86400);
  m_splitUniform = true;
  return true;
}

const LocalTime* CDateTimeWriter::Local(uint64_t fileTime) {
  if (fileTime == m_lastTime) return m_lastOk ? &m_last : nullptr;
  m_lastTime = fileTime;
  if (Split(fileTime)) {
    DateOfDay(m_splitDay, &m_last);
    TimeOfDay(m_splitSecond, fileTime, &m_last);
    m_lastOk = InFileTimeYears(m_last);
  } else {
    m_lastOk = ConvertToLocal(m_cache, fileTime, &m_last);
  }
  return m_lastOk ? &m_last : nullptr;
}

void CDateTimeWriter::Prefetch(uint64_t fileTime) const {
  if (m_cache != nullptr)
    __builtin_prefetch(&m_cache->days[uint64_t(UtcDayOf(fileTime)) % kCachedDays]);
}

char* CDateTimeWriter::WriteDate(char* p, uint64_t fileTime) {
  // A date of the day alone on a day of one offset is written once per day and copied
  // from the cache after that.
  if (!m_pictures->dateOfDayOnly || !Split(fileTime)) {
    const LocalTime* t = Local(fileTime);
    return t != nullptr ? WritePicture(p, *t, *m_pictures, true) : p;
  }
  if (m_splitDay < kFirstDay || m_splitDay > kLastDay) return p;
  m_cache->FollowTexts(m_pictures->generation);
  CachedDay* entry = CachedDayOf(m_cache, m_splitDay);
  if (entry->dateSize <= CachedDay::kTextRoom) {
    // A picture with a number has room for more than a whole text: copy all of it.
    if (m_pictures->dateBound >= CachedDay::kTextRoom)
      std::memcpy(p, entry->date, CachedDay::kTextRoom);
    else
      std::memcpy(p, entry->date, entry->dateSize);
    return p + entry->dateSize;
  }
  LocalTime t;
  DateOfDay(m_splitDay, &t);
  char* const end = WritePicture(p, t, *m_pictures, true);
  if (size_t(end - p) <= CachedDay::kTextRoom) {
    std::memcpy(entry->date, p, size_t(end - p));
    entry->dateSize = uint8_t(end - p);
  }
  return end;
}

char* CDateTimeWriter::WriteTime(char* p, uint64_t fileTime) {
  if (m_pictures->quickTimeOfDayOnly && Split(fileTime)) {
    if (m_splitDay < kFirstDay || m_splitDay > kLastDay) return p;
    LocalTime t;
    TimeOfDay(m_splitSecond, fileTime, &t);
    return WriteQuickPicture(p, t, m_pictures->quickTime);
  }
  const LocalTime* t = Local(fileTime);
  return t != nullptr ? WritePicture(p, *t, *m_pictures, false) : p;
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

/*
 * Gathers facts about the machine and turns them into display rows. CollectSystemFacts queries the
 * user database, host name, processor count, CPUID on x86, /proc/meminfo, page size, uname,
 * os-release and sysinfo, and leaves each fact empty when its query fails. ParseMemInfo and
 * ParseOsPrettyName work on text, so they can be fed any string. SystemInfoRows then turns a
 * SystemFacts into rows of string id and text, with default rows as separators, using a
 * caller-supplied list of feature names.
 */
#include "platform/SystemInfo.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define QV_X86 1
#endif

#include "platform/Format.h"
#include "platform/StringTable.h"

namespace qv {
namespace {

std::string ReadSmallFile(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::string text;
  char buffer[4096];
  // /proc files report size 0: read until the end, bounded.
  while (text.size() < (1u << 20) && in.read(buffer, sizeof buffer).gcount() > 0)
    text.append(buffer, size_t(in.gcount()));
  return text;
}

std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

#ifdef QV_X86
// CPUID runs first so that earlier instructions finish before the counter is read.
uint64_t SerialisedTsc() {
  unsigned a, b, c, d;
  __cpuid(0, a, b, c, d);  // serialises the instruction stream
  return __rdtsc();
}
#endif

// Indexed by the two processor-type bits, 12 and 13, of CPUID leaf 1 EAX.
const char* const kTypeNames[] = {"Original OEM", "Overdrive", "Dual-capable", "Reserved"};

}  // namespace

std::optional<CpuFacts> ReadCpuFacts() {
#ifdef QV_X86
  CpuFacts cpu;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    cpu.type = (a >> 12) & 3;
    // EDX bits of leaf 1: 23 is MMX, 25 is SSE and 26 is SSE2.
    cpu.mmx = d & (1u << 23);
    cpu.sse = d & (1u << 25);
    cpu.sse2 = d & (1u << 26);
  }
  const unsigned top = __get_cpuid_max(0x80000000u, nullptr);
  // The extended leaves are read only when the maximum extended leaf reports them.
  if (top >= 0x80000001u && __get_cpuid(0x80000001u, &a, &b, &c, &d)) {
    cpu.mmxExt = d & (1u << 22);
    cpu.now3dExt = d & (1u << 30);
    cpu.now3d = d & (1u << 31);
  }
  if (top >= 0x80000004u) {
    // Three leaves of 16 bytes give the 48-byte brand string; the extra zero byte terminates it,
    // and Trim strips its padding.
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      unsigned r[4];
      __get_cpuid(0x80000002u + leaf, &r[0], &r[1], &r[2], &r[3]);
      std::memcpy(brand + 16 * leaf, r, 16);
    }
    cpu.brand = Trim(brand);
  }
  return cpu;
#else
  return std::nullopt;
#endif
}

uint64_t MeasureClockMhz() {
#ifdef QV_X86
  const uint64_t start = MonotonicMs();
  uint64_t edge = start;
  // Waits until the millisecond clock has moved on, so that the measurement starts near a clock
  // edge.
  while ((edge = MonotonicMs()) < start + 2) {
  }
  const uint64_t first = SerialisedTsc();
  while (MonotonicMs() <= edge + 1000) {
  }
  const uint64_t last = SerialisedTsc();
  // The ticks counted over about one second, divided by a million, give MHz; for example
  // 3,000,000,000 ticks give 3000.
  return (last - first) / (1000 * 1000);
#else
  return 0;
#endif
}

std::optional<MemoryFacts> ParseMemInfo(std::string_view text) {
  MemoryFacts m;
  bool total = false, available = false;
  uint64_t freeMem = 0, buffers = 0, cached = 0;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const std::string value = Trim(std::string_view(line).substr(colon + 1));
    uint64_t kb = 0;
    // from_chars reads the leading number and ignores the " kB" suffix; lines without a number are
    // skipped.
    if (std::from_chars(value.data(), value.data() + value.size(), kb).ec != std::errc()) continue;
    // Values that would overflow when shifted to bytes are skipped. For example, 16384 kB becomes
    // 16777216 bytes.
    if (kb > (UINT64_MAX >> 10)) continue;
    const uint64_t bytes = kb << 10;
    if (key == "MemTotal")
      m.total = bytes, total = true;
    else if (key == "MemAvailable")
      m.available = bytes, available = true;
    else if (key == "MemFree")
      freeMem = bytes;
    else if (key == "Buffers")
      buffers = bytes;
    else if (key == "Cached")
      cached = bytes;
    else if (key == "SwapTotal")
      m.swapTotal = bytes;
    else if (key == "SwapFree")
      m.swapFree = bytes;
  }
  // Without MemTotal there is no result at all.
  if (!total) return std::nullopt;
  // Kernels before 3.14 lack MemAvailable: free + buffers + cache comes close.
  if (!available) m.available = freeMem + buffers + cached;
  if (m.available > m.total) m.available = m.total;
  return m;
}

std::string ParseOsPrettyName(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    // rfind at position 0 checks whether the line starts with "PRETTY_NAME=".
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = Trim(std::string_view(line).substr(12));
    // Quotes are stripped only when both ends carry the same quote character; escapes inside are
    // kept as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

uint32_t MemoryLoad(const MemoryFacts& memory) {
  if (memory.total == 0) return 0;
  const uint64_t available = std::min(memory.available, memory.total);
  // 128 bits: available * 100 must not overflow.
  const auto freePercent = uint32_t((unsigned __int128)available * 100 / memory.total);
  return uint32_t(100 - freePercent);
}

std::string FormatUptime(uint64_t seconds) {
  // Hours do not wrap at 24: 90061 seconds give "25:01:01".
  return Format("%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
}

SystemFacts CollectSystemFacts(bool measureClock) {
  SystemFacts f;
  std::vector<char> buffer(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name)
    f.userName = std::string(found->pw_name).substr(0, 256);
  char host[256] = {};
  // One byte is held back so that the name stays terminated even if gethostname fills the buffer.
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) f.hostName = host;
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  // Falls back to 1 processor when sysconf fails.
  f.processors = online > 0 ? uint32_t(online) : 1;
  f.cpu = ReadCpuFacts();
  // Measuring busy-waits for about a second, so it runs only when the caller asks for it.
  if (f.cpu && measureClock) f.cpu->mhz = MeasureClockMhz();
  f.memory = ParseMemInfo(ReadSmallFile("/proc/meminfo"));
  const long page = sysconf(_SC_PAGESIZE);
  f.pageSize = page > 0 ? uint32_t(page) : 0;
  utsname names{};
  if (uname(&names) == 0) f.kernelRelease = names.release;
  f.osName = ParseOsPrettyName(ReadSmallFile("/etc/os-release"));
  // /usr/lib/os-release is read only when /etc/os-release gives no name.
  if (f.osName.empty()) f.osName = ParseOsPrettyName(ReadSmallFile("/usr/lib/os-release"));
  struct sysinfo si {};
  if (sysinfo(&si) == 0 && si.uptime >= 0) f.uptimeSeconds = uint64_t(si.uptime);
  return f;
}

std::vector<SystemInfoRow> SystemInfoRows(const SystemFacts& f,
                                          const std::vector<std::string>& featureNames) {
  std::vector<SystemInfoRow> rows;
  const SystemInfoRow separator{};
  if (f.userName) rows.push_back({kStrSysUser, *f.userName});
  if (f.hostName) rows.push_back({kStrSysComputer, *f.hostName});
  rows.push_back(separator);
  rows.push_back({kStrSysProcessors, Format("%lu", static_cast<unsigned long>(f.processors))});
  if (f.cpu) {
    const CpuFacts& c = *f.cpu;
    // The & 3 keeps the index inside the four type names.
    rows.push_back({kStrSysCpu, Format("%s (%s)", c.brand.c_str(), kTypeNames[c.type & 3])});
    // featureNames must follow this order: MMX, MMX extensions, SSE, SSE2, 3DNow!, 3DNow!
    // extensions. Names past its end are skipped.
    const bool present[] = {c.mmx, c.mmxExt, c.sse, c.sse2, c.now3d, c.now3dExt};
    std::string features;
    for (size_t i = 0; i < 6; ++i) {
      if (!present[i] || i >= featureNames.size()) continue;
      if (!features.empty()) features += ", ";
      features += featureNames[i];
    }
    rows.push_back({kStrSysExtensions, features});
    rows.push_back({kStrSysMhz, Format("%llu Mhz", static_cast<unsigned long long>(c.mhz))});
  }
  rows.push_back(separator);
  if (f.memory) {
    const MemoryFacts& m = *f.memory;
    rows.push_back({kStrSysLoad, Format("%lu%%", static_cast<unsigned long>(MemoryLoad(m)))});
    rows.push_back({kStrSysPhysical, FormatSize(m.available) + " / " + FormatSize(m.total)});
    // The virtual figures are the physical figures plus swap.
    rows.push_back({kStrSysVirtual, FormatSize(m.available + m.swapFree) + " / " +
                                        FormatSize(m.total + m.swapTotal)});
  }
  rows.push_back({kStrSysPageSize, Format("%lu", static_cast<unsigned long>(f.pageSize))});
  rows.push_back({kStrSysGranularity, Format("%lu", static_cast<unsigned long>(f.pageSize))});
  rows.push_back(separator);
  if (f.display)
    rows.push_back({kStrSysResolution,
                    Format("%lu x %lu x %lubpp", static_cast<unsigned long>(f.display->width),
                           static_cast<unsigned long>(f.display->height),
                           static_cast<unsigned long>(f.display->depth))});
  rows.push_back(separator);
  if (!f.kernelRelease.empty() || !f.osName.empty()) {
    std::string version = f.kernelRelease;
    // Kernel release and OS name are joined with one space, and either may be missing.
    if (!f.osName.empty()) version += (version.empty() ? "" : " ") + f.osName;
    rows.push_back({kStrSysVersion, version});
  }
  if (f.uptimeSeconds) rows.push_back({kStrSysUptime, FormatUptime(*f.uptimeSeconds)});
  return rows;
}

}  // namespace qv

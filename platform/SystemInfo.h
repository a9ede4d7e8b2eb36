// Facts about the machine the program runs on, and the rows of the system
// information list made from them. Collecting reads the system (getpwuid,
// gethostname, sysconf, cpuid, /proc/meminfo, uname, /etc/os-release, sysinfo);
// SystemInfoRows is a pure function of the facts, so every row rule is testable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct CpuFacts {
  std::string brand;  // the processor's brand string (trimmed)
  uint32_t type = 0;  // bits 12-13 of cpuid leaf 1 EAX: 0 OEM, 1 Overdrive, 2 dual, 3 reserved
  bool mmx = false, mmxExt = false, sse = false, sse2 = false, now3d = false, now3dExt = false;
  uint64_t mhz = 0;  // measured clock rate; 0 when not measured
};

struct MemoryFacts {
  uint64_t total = 0, available = 0;     // physical, bytes
  uint64_t swapTotal = 0, swapFree = 0;  // swap space, bytes
};

struct DisplayFacts {
  uint32_t width = 0, height = 0, depth = 0;
};

struct SystemFacts {
  std::optional<std::string> userName;
  std::optional<std::string> hostName;
  uint32_t processors = 1;
  std::optional<CpuFacts> cpu;  // x86 only
  std::optional<MemoryFacts> memory;
  uint32_t pageSize = 0;
  std::optional<DisplayFacts> display;  // filled by the window
  std::string kernelRelease;
  std::string osName;  // PRETTY_NAME of os-release
  std::optional<uint64_t> uptimeSeconds;
};

// One list row: a string number and a value (UTF-8); label 0 with an empty value separates
// groups.
struct SystemInfoRow {
  uint32_t label = 0;
  std::string value;
  bool operator==(const SystemInfoRow&) const = default;
};

enum : uint32_t {
  kStrSysUser = 2005,
  kStrSysComputer = 2006,
  kStrSysProcessors = 2011,
  kStrSysPageSize = 2012,
  kStrSysGranularity = 2013,
  kStrSysPhysical = 2014,
  kStrSysVirtual = 2015,
  kStrSysResolution = 2016,
  kStrSysVersion = 2021,
  kStrSysUptime = 2022,
  kStrSysLoad = 2023,
  kStrSysCpu = 2025,
  kStrSysMhz = 2028,
  kStrSysExtensions = 2029,
  kStrFeatureMmx = 401,  // 401..406: MMX, MMX+, SSE, SSE2, 3DNow!, 3DNow!+
};

// Collects every fact; `measureClock` spends about one second measuring the clock
// rate (otherwise CpuFacts::mhz stays 0).
SystemFacts CollectSystemFacts(bool measureClock);
// The processor facts (nullopt off x86), without the clock rate.
std::optional<CpuFacts> ReadCpuFacts();
// Time-stamp counter ticks over 1000 ms of CLOCK_MONOTONIC, started on a 2 ms edge,
// in whole MHz; 0 off x86.
uint64_t MeasureClockMhz();
// /proc/meminfo's MemTotal, MemAvailable, SwapTotal, SwapFree (kB lines); nullopt
// without MemTotal.
std::optional<MemoryFacts> ParseMemInfo(std::string_view text);
// The unquoted PRETTY_NAME of an os-release text; "" without one.
std::string ParseOsPrettyName(std::string_view text);

// The rows of the list in their order; `featureNames` are the texts of strings
// 401..406 (MMX, MMX+, SSE, SSE2, 3DNow!, 3DNow!+).
std::vector<SystemInfoRow> SystemInfoRows(const SystemFacts& facts,
                                          const std::vector<std::string>& featureNames);
// The memory load in percent: 100 - available * 100 / total.
uint32_t MemoryLoad(const MemoryFacts& memory);
// "%02lu:%02lu:%02lu" with the hours not limited to 24.
std::string FormatUptime(uint64_t seconds);

}  // namespace qv

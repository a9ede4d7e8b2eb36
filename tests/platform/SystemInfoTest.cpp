/*
 * Tests SystemInfoRows, which turns a SystemFacts record into labelled display rows, and the
 * helpers that parse /proc/meminfo and os-release text and format uptime and memory load. Facts()
 * builds a fixed record so that row texts can be compared exactly, and empty rows in the expected
 * list mark group breaks. One test collects the live facts and compares them with shell tools run
 * through popen.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/SystemInfo.h"

namespace qv {
namespace {

// Names handed to SystemInfoRows for the CPU flags; the expected extensions row joins only those
// for the flags set in Facts().
const std::vector<std::string> kFeatures = {"MMX", "MMX+", "SSE", "SSE2", "3DNow!", "3DNow!+"};

SystemFacts Facts() {
  SystemFacts f;
  f.userName = "jana";
  f.hostName = "stanice";
  f.processors = 4;
  CpuFacts cpu;
  cpu.brand = "Test CPU";
  // Type 1 appears as "(Overdrive)" after the brand in the CPU row.
  cpu.type = 1;
  cpu.mmx = cpu.sse2 = cpu.now3d = true;
  cpu.mhz = 2096;
  f.cpu = cpu;
  // Fields are total, available, swap total and swap free. The physical row shows available over
  // total (2 of 8 GiB), and the virtual row adds swap to both sides: 2 + 0.5 over 8 + 1 GiB. Load
  // is the used share, 6 of 8, which gives 75%.
  f.memory = MemoryFacts{8ull << 30, 2ull << 30, 1ull << 30, 1ull << 29};
  f.pageSize = 4096;
  f.display = DisplayFacts{1920, 1080, 24};
  f.kernelRelease = "6.1.0-18-amd64";
  f.osName = "Debian GNU/Linux 12 (bookworm)";
  // 30 hours appear as "30:00:00" because hours do not wrap at 24.
  f.uptimeSeconds = 30 * 3600;
  return f;
}

TEST(SystemInfo, RowsInTheirOrder) {
  const std::vector<SystemInfoRow> expected = {
      {kStrSysUser, "jana"},
      {kStrSysComputer, "stanice"},
      {},
      {kStrSysProcessors, "4"},
      {kStrSysCpu, "Test CPU (Overdrive)"},
      {kStrSysExtensions, "MMX, SSE2, 3DNow!"},
      {kStrSysMhz, "2096 Mhz"},
      {},
      {kStrSysLoad, "75%"},
      {kStrSysPhysical, "2.00 GB / 8.00 GB"},
      {kStrSysVirtual, "2.50 GB / 9.00 GB"},
      {kStrSysPageSize, "4096"},
      {kStrSysGranularity, "4096"},
      {},
      {kStrSysResolution, "1920 x 1080 x 24bpp"},
      {},
      {kStrSysVersion, "6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm)"},
      {kStrSysUptime, "30:00:00"},
  };
  EXPECT_EQ(SystemInfoRows(Facts(), kFeatures), expected);
}

TEST(SystemInfo, MissingFactsLeaveTheirRowsOut) {
  SystemFacts f = Facts();
  f.userName.reset();
  // A missing user name drops its row, so the computer row comes first. With every feature flag
  // off the extensions row stays, with empty text.
  f.cpu->mmx = f.cpu->sse2 = f.cpu->now3d = false;
  std::vector<SystemInfoRow> rows = SystemInfoRows(f, kFeatures);
  EXPECT_EQ(rows.front().label, kStrSysComputer);
  EXPECT_EQ(rows[4], (SystemInfoRow{kStrSysExtensions, ""}));  // no feature: empty row

  f.cpu.reset();  // not x86: no processor rows but the count
  f.memory.reset();
  f.display.reset();
  f.uptimeSeconds.reset();
  rows = SystemInfoRows(f, kFeatures);
  for (const SystemInfoRow& r : rows) {
    EXPECT_NE(r.label, kStrSysCpu);
    EXPECT_NE(r.label, kStrSysMhz);
    EXPECT_NE(r.label, kStrSysLoad);
    EXPECT_NE(r.label, kStrSysResolution);
    EXPECT_NE(r.label, kStrSysUptime);
  }
  // The version row comes last even when the sections above it are gone.
  EXPECT_EQ(rows.back().label, kStrSysVersion);
}

TEST(SystemInfo, UptimeIsNotLimitedTo32BitMilliseconds) {
  EXPECT_EQ(FormatUptime(0), "00:00:00");
  EXPECT_EQ(FormatUptime(3661), "01:01:01");
  // Hours keep counting past two digits, here 50 × 24 = 1200.
  EXPECT_EQ(FormatUptime(50ull * 24 * 3600 + 59), "1200:00:59");  // past 49.7 days
}

TEST(SystemInfo, MemInfoAndOsRelease) {
  auto m = ParseMemInfo(
      "MemTotal:       16000000 kB\nMemFree:  1000 kB\n"
      "MemAvailable:    4000000 kB\nSwapTotal: 2000 kB\nSwapFree: 1000 kB\n");
  ASSERT_TRUE(m);
  // Values are read in kB and stored in bytes, hence the shift by 10.
  EXPECT_EQ(m->total, 16000000ull << 10);
  EXPECT_EQ(m->available, 4000000ull << 10);
  EXPECT_EQ(m->swapTotal, 2000ull << 10);
  EXPECT_EQ(m->swapFree, 1000ull << 10);
  // Load is used over total: (16000000 − 4000000) / 16000000 = 75%.
  EXPECT_EQ(MemoryLoad(*m), 75u);
  // An old kernel without MemAvailable: free + buffers + cached.
  m = ParseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->available, 400ull << 10);
  // Input without a parsable MemTotal yields no facts at all.
  EXPECT_FALSE(ParseMemInfo("garbage\nMemFree: x kB\n"));
  EXPECT_EQ(MemoryLoad(MemoryFacts{UINT64_MAX, UINT64_MAX, 0, 0}), 0u);  // no overflow
  // 667 used of 1000 rounds to 67 rather than being truncated to 66.
  EXPECT_EQ(MemoryLoad(MemoryFacts{1000, 333, 0, 0}), 67u);

  EXPECT_EQ(ParseOsPrettyName("NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12\"\n"),
            "Debian GNU/Linux 12");
  // Surrounding double or single quotes are removed, and text without a PRETTY_NAME line gives an
  // empty string.
  EXPECT_EQ(ParseOsPrettyName("PRETTY_NAME='A B'"), "A B");
  EXPECT_EQ(ParseOsPrettyName("PRETTY_NAME=Plain"), "Plain");
  EXPECT_EQ(ParseOsPrettyName("NAME=x"), "");
}

// Runs a shell command and returns its standard output with trailing newlines and spaces removed,
// or an empty string when popen fails.
std::string CommandOutput(const char* command) {
  std::string out;
  if (FILE* p = popen(command, "r")) {
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), p)) out += buffer.data();
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The facts agree with what the system's own tools say.
TEST(SystemInfo, FactsMatchTheSystemTools) {
  const SystemFacts f = CollectSystemFacts(false);
  EXPECT_EQ(std::to_string(f.processors), CommandOutput("nproc"));
  EXPECT_EQ(std::to_string(f.pageSize), CommandOutput("getconf PAGESIZE"));
  ASSERT_TRUE(f.userName);
  EXPECT_EQ(*f.userName, CommandOutput("id -un"));
  ASSERT_TRUE(f.hostName);
  EXPECT_EQ(*f.hostName, CommandOutput("uname -n"));
  EXPECT_EQ(f.kernelRelease, CommandOutput("uname -r"));
  ASSERT_TRUE(f.memory);
  EXPECT_GT(f.memory->total, 0u);
  EXPECT_LE(f.memory->available, f.memory->total);
  ASSERT_TRUE(f.uptimeSeconds);
#if defined(__x86_64__) || defined(__i386__)
  ASSERT_TRUE(f.cpu);
  // The brand string itself is not compared: a hypervisor's /proc/cpuinfo may name the
  // processor otherwise than cpuid does.
  EXPECT_FALSE(f.cpu->brand.empty());
  // Empty grep output means the flag word is absent from /proc/cpuinfo, and the collected flag
  // must agree.
  const bool sse2 = !CommandOutput("grep -m1 -w -o sse2 /proc/cpuinfo").empty();
  EXPECT_EQ(f.cpu->sse2, sse2);
  EXPECT_EQ(f.cpu->mmx, !CommandOutput("grep -m1 -w -o mmx /proc/cpuinfo").empty());
  const uint64_t mhz = MeasureClockMhz();
  EXPECT_GT(mhz, 100u);  // a counter that does not tick, or ticks in the wrong unit
#else
  // On a processor other than x86, no CPU facts are collected.
  EXPECT_FALSE(f.cpu);
#endif
}

}  // namespace
}  // namespace qv

// The statistics count over a catwriter-made catalogue of 1,000,000 files in 20,000
// folders over 4 volumes, with 40 extensions in mixed case and names without one.
// Reported: time, and the peak resident memory of the count above what the process
// held before it (VmHWM reset before each run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Statistics.h"
#include "catalogue/VolumeReader.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"

namespace {

// 4 volumes × 5,000 folders × 50 files = 1,000,000, the total the count must report.
constexpr int kVolumes = 4;
constexpr int kFolders = 5000;
constexpr int kFilesPerFolder = 50;

std::vector<uint8_t> BuildVolume(int index, uint32_t start) {
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = "Volume " + std::to_string(index);
  volumeSpec.record.m_type = kVolumeHardDisk;
  qv::CVolumeWriter w(volumeSpec);
  // The longest name, "noext_249999", fits in 40 bytes with room to spare.
  char name[40];
  int n = 0;
  for (int d = 0; d < kFolders; ++d) {
    qv::FolderSpec folder;
    folder.name = "folder_" + std::to_string(d);
    w.BeginFolder(folder);
    for (int i = 0; i < kFilesPerFolder; ++i, ++n) {
      // Cycling n mod 41 gives 40 extensions plus names without one. n % 3 ≠ 0 gives lower case,
      // so n = 0 gives "f_0.EXT0", n = 41 gives "f_41.ext0" and n = 40 gives "noext_40".
      int ext = n % 41;
      if (ext == 40)
        std::snprintf(name, sizeof name, "noext_%d", n);
      else
        std::snprintf(name, sizeof name, "f_%d.%s%d", n, n % 3 ? "ext" : "EXT", ext);
      qv::FileSpec f;
      f.name = name;
      f.size = uint64_t(n) * 37 % 5000000;
      w.AddFile(f);
    }
    w.EndFolder();
  }
  return w.Build(start);
}

struct Fixture {
  std::string path;
  CQuorvaneDoc doc;
  CCatalogueFile* file = nullptr;
  VolumeTable table;

  Fixture() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_statistics_" +
           std::to_string(getpid()) + ".qvd";
    qv::CCatalogueWriter writer;
    for (int v = 0; v < kVolumes; ++v)
      writer.AddVolume([v](uint32_t start) { return BuildVolume(v, start); });
    if (!writer.WriteTo(path) || !doc.OnOpenDocument(path)) std::abort();
    file = doc.File();
    table = doc.Volumes();
  }
  ~Fixture() { std::remove(path.c_str()); }
};

// key includes its colon, and the number after it is in kB. Returns 0 when the key is absent.
double StatusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::string(key).size());
  return 0;
}

void BM_Statistics1M(benchmark::State& state) {
  // Built on the first call, before the timed loop.
  static Fixture fixture;
  double peakAbove = 0;
  for (auto _ : state) {
    // Writing 5 resets VmHWM, so each iteration's peak is measured on its own.
    if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
      fputs("5", f);
      fclose(f);
    }
    // The resident size after the reset is the baseline, and peakAbove keeps the largest VmHWM
    // rise over it across iterations.
    double before = StatusKiB("VmRSS:");
    CStatisticsTable table;
    std::atomic<bool> stop{false};
    // Counts all four volumes, and stop is never set. A result short of Complete, or a total other
    // than 1,000,000, skips with an error.
    StatsOutcome outcome = CountStatistics(fixture.table, {0, 1, 2, 3}, nullptr, stop, {}, &table);
    if (outcome != StatsOutcome::Complete || table.Total().count != 1000000u)
      state.SkipWithError("count");
    peakAbove = std::max(peakAbove, StatusKiB("VmHWM:") - before);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000000);
  state.counters["peak_above_KiB"] = peakAbove;
}
BENCHMARK(BM_Statistics1M)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

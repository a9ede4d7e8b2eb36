// The walk against find on the same tree. The tree is made once in
// $QV_BENCH_TREE_DIR (default /dev/shm, a tmpfs): QV_BENCH_FOLDERS folders of
// QV_BENCH_FILES_PER_FOLDER empty files each (default 50000 x 20 = 1,000,000 files).
// Peak memory is reported as the counter "maxrss_MB" (the whole process).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "catwriter/VolumeWriter.h"
#include "scanner/CScanner.h"

namespace {

// Returns `fallback` when the variable is unset or empty; text that does not start with a number
// reads as 0.
long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atol(v) : fallback;
}

// Made once per process; the path carries both counts, e.g. qvscan-bench-50000x20. The "done"
// marker is written last. If a build is interrupted, the next build finds no marker: `mkdir` fails
// harmlessly on the existing folders, and `open` without O_TRUNC keeps the files already made, so
// the tree is completed.
const std::string& Tree() {
  static const std::string root = [] {
    const char* base = std::getenv("QV_BENCH_TREE_DIR");
    const long folders = EnvNumber("QV_BENCH_FOLDERS", 50000);
    const long files = EnvNumber("QV_BENCH_FILES_PER_FOLDER", 20);
    std::string path = std::string(base != nullptr ? base : "/dev/shm") + "/qvscan-bench-" +
                       std::to_string(folders) + "x" + std::to_string(files);
    struct stat st{};
    if (stat((path + "/done").c_str(), &st) == 0) return path;
    mkdir(path.c_str(), 0755);
    for (long d = 0; d < folders; ++d) {
      const std::string folder = path + "/d" + std::to_string(d);
      mkdir(folder.c_str(), 0755);
      for (long f = 0; f < files; ++f) {
        const int fd = open((folder + "/file" + std::to_string(f)).c_str(),
                            O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
      }
    }
    close(open((path + "/done").c_str(), O_CREAT | O_WRONLY, 0644));
    return path;
  }();
  return root;
}

void SetMemoryCounter(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxrss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

// Each iteration uses a fresh writer and scanner, so every pass walks and builds the whole tree
// from nothing. `files` keeps the count of the last pass.
void BM_ScanWithoutDescriptions(benchmark::State& state) {
  const std::string& root = Tree();
  uint64_t files = 0;
  for (auto _ : state) {
    qv::VolumeSpec volumeSpec;
    qv::CVolumeWriter writer(volumeSpec);
    qv::CScanner scanner({});
    std::string error;
    scanner.Scan(root, writer, &error);
    // The built bytes go through `DoNotOptimize` so the build cannot be dropped as unused.
    auto bytes = writer.Build(1000);
    benchmark::DoNotOptimize(bytes.data());
    files = scanner.Counts().files;
  }
  state.counters["files/s"] =
      benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
  // `ru_maxrss` is the peak of the whole process, so it also covers the tree's creation and any
  // benchmark that ran earlier.
  SetMemoryCounter(state);
}
BENCHMARK(BM_ScanWithoutDescriptions)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindPrintf(benchmark::State& state) {
  // Calling `Tree()` here, before the loop, keeps any tree creation out of the timing. `-printf`
  // with size, time and path gives find per-file work comparable to the scan's, and the output is
  // discarded.
  const std::string command = "find '" + Tree() + "' -printf '%s %T@ %p\\n' >/dev/null";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_FindPrintf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Descriptions in the plug-in workers: files per second per plug-in on the filter
// fixtures, and thumbnails per second of large JPEGs against vipsthumbnail on the same
// files. The pictures are made once in $QV_BENCH_TREE_DIR (default /dev/shm) by ffmpeg:
// QV_BENCH_PICTURES (default 1000) JPEGs of 4000 x 3000 (12 megapixels).
// QV_BENCH_JOBS sets the workers (default 1, so the figures compare per process).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scanner/CDescriber.h"

namespace {

// Returns `fallback` when the variable is unset or empty; otherwise `std::atol` reads its leading
// digits, so text that does not start with a number gives 0 rather than the fallback.
long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atol(v) : fallback;
}

qv::DescriberOptions Options(const std::string& pluginDir) {
  qv::DescriberOptions options;
  options.pluginDir = pluginDir;
  options.jobs = unsigned(EnvNumber("QV_BENCH_JOBS", 1));
  return options;
}

// Built once per process by the static initializer, so both picture benchmarks share one list. The
// folder name carries the count, so runs with different QV_BENCH_PICTURES never mix their files.
// The "done" marker is touched only after ffmpeg succeeds, so an interrupted build is made again
// on the next run.
const std::vector<std::string>& Pictures() {
  static const std::vector<std::string> pictures = [] {
    const char* base = std::getenv("QV_BENCH_TREE_DIR");
    const long count = EnvNumber("QV_BENCH_PICTURES", 1000);
    const std::string dir = std::string(base != nullptr ? base : "/dev/shm") + "/qvscan-pictures-" +
                            std::to_string(count);
    struct stat st {};
    if (stat((dir + "/done").c_str(), &st) != 0) {
      const std::string make = "mkdir -p '" + dir +
                               "' && ffmpeg -v error -y -f lavfi -i testsrc2=size=4000x3000:rate=1 "
                               "-frames:v " +
                               std::to_string(count) + " -q:v 3 '" + dir +
                               "/p%05d.jpg' </dev/null && touch '" + dir + "/done'";
      // A failed build leaves the static list empty for the whole process, and every picture
      // benchmark then skips.
      if (std::system(make.c_str()) != 0) return std::vector<std::string>();
    }
    std::vector<std::string> files;
    // Starts at 1 to match ffmpeg's `%05d` output numbering, so the paths are p00001.jpg up to the
    // count, e.g. p01000.jpg for the default 1000.
    for (long i = 1; i <= count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/p%05ld.jpg", i);
      files.push_back(dir + name);
    }
    return files;
  }();
  return pictures;
}

void BM_Thumbnails(benchmark::State& state) {
  const auto& pictures = Pictures();
  if (pictures.empty()) return state.SkipWithError("ffmpeg could not make the pictures");
  // The plug-in folder is a path that does not exist; the jobs below name `CDescriber::kThumbnail`
  // rather than an index returned by `Claim`.
  qv::CDescriber describer(Options("/nonexistent"));
  std::string error, warning;
  if (!describer.Open(&error, &warning)) return state.SkipWithError(error.c_str());
  std::vector<qv::DescribeJob> jobs;
  for (const std::string& p : pictures) jobs.push_back({qv::CDescriber::kThumbnail, p});
  // With `Iterations(1)` this is a single pass over every picture, and the rate counter divides
  // pictures times iterations by the measured real time.
  for (auto _ : state) benchmark::DoNotOptimize(describer.Describe(jobs).size());
  state.counters["pictures/s"] = benchmark::Counter(
      double(pictures.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Thumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Vipsthumbnail(benchmark::State& state) {
  const auto& pictures = Pictures();
  if (pictures.empty()) return state.SkipWithError("ffmpeg could not make the pictures");
  if (std::system("command -v vipsthumbnail >/dev/null") != 0)
    return state.SkipWithError("vipsthumbnail (libvips-tools) is not installed");
  // Strips the "/p00001.jpg" part of the first path to get the picture folder.
  const std::string dir = pictures.front().substr(0, pictures.front().find_last_of('/'));
  // VIPS_CONCURRENCY=1 keeps vipsthumbnail to one thread, to compare with the default single
  // worker. The `%s` in `-o` takes each input's base name. The `rm` runs inside the timed command,
  // so the cleanup counts in the figure.
  const std::string command =
      "VIPS_CONCURRENCY=1 vipsthumbnail --size 128x128 -o '/tmp/qvbench-%s.jpg' '" + dir +
      "'/p*.jpg && rm -f /tmp/qvbench-p*.jpg";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  state.counters["pictures/s"] = benchmark::Counter(
      double(pictures.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Every fixture of a folder of tests/data through the plug-in that claims it.
void BM_DescribeFixtures(benchmark::State& state, const std::string& folder) {
  qv::CDescriber describer(Options(QV_BENCH_PLUGIN_DIR));
  std::string error, warning;
  if (!describer.Open(&error, &warning)) return state.SkipWithError(error.c_str());
  const std::string dir = std::string(QV_BENCH_DATA_DIR) + "/" + folder;
  std::vector<qv::DescribeJob> jobs;
  const std::string list = "ls '" + dir + "'";
  FILE* ls = popen(list.c_str(), "r");
  char line[512];
  while (ls != nullptr && std::fgets(line, sizeof line, ls) != nullptr) {
    std::string name = line;
    // Drops the newline that `fgets` keeps at the end of each `ls` line.
    name.pop_back();
    // A negative result means no plug-in claims the file, and the file is left out.
    const int plugin = describer.Claim(name);
    if (plugin >= 0) jobs.push_back({plugin, dir + "/" + name});
  }
  if (ls != nullptr) pclose(ls);
  if (jobs.empty()) return state.SkipWithError("no fixture is claimed by a plug-in");
  for (auto _ : state) benchmark::DoNotOptimize(describer.Describe(jobs).size());
  // Each plug-in's counter divides only the files it claimed by the time of the whole batch, which
  // includes every plug-in's work.
  for (size_t i = 0; i < describer.Plugins().size(); ++i) {
    uint64_t files = 0;
    for (const auto& job : jobs) files += job.plugin == int(i) ? 1 : 0;
    if (files != 0)
      state.counters[describer.PluginName(int(i)) + " files/s"] = benchmark::Counter(
          double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
  }
}
// `BENCHMARK_CAPTURE` passes the folder name under tests/data as the extra argument, one benchmark
// per folder.
BENCHMARK_CAPTURE(BM_DescribeFixtures, audio, "audio")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DescribeFixtures, video, "video")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DescribeFixtures, font, "font")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

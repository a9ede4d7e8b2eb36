// qvcat's searches and exports on a catalogue of 2,000,000 files in 40,000 folders over
// 4 volumes, and `grep -c .` over a text file of the same 2,040,000 names, in one run.
//
// The catalogue: per volume 10,000 folders "slozka00000" of 50 files "soubor012345.ext";
// the extension drawn with a fixed seed: 10 % ".jpg", 10.5 % ".xlsx", 10.5 % ".docx", the
// rest spread over five others without an "x", so that part of a name "x" finds about
// 420,000 entries. Made once in $TMPDIR/qvbench-qvcat (kept for the next run).
//
// Each benchmark runs the program five times (it is a separate process) and reports the
// fastest run. Counters:
//   x_grep      time / the time of grep -c on the names: grep runs right before each run
//               of the program and its fastest run counts, so the ratio holds while the
//               machine's speed drifts over the minute the benchmarks take
//   grep_ms     that fastest grep run
//   x_tab       an export's x_grep / the TAB export's x_grep (measured before it): the
//               ratio of the two times, each taken beside its own grep runs
//   peak_MB     the process's peak resident memory (a child counts the memory this program
//               held when it forked: the run that makes the catalogue reads high, so
//               measure on the second run)
//   hits        lines written to standard output, less the title line
//   B_per_row   (peak memory - peak of the search that finds nothing) / hits
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Format.h"

namespace {

constexpr int kVolumes = 4;
constexpr int kFoldersPerVolume = 10000;
constexpr int kFilesPerFolder = 50;
constexpr int kRuns = 5;

struct Data {
  std::string dir, catalogue, names;
  bool ok = false;
};

const char* Extension(std::mt19937& random) {
  static const char* const kOthers[] = {".htm", ".png", ".mp3", ".pdf", ".cpp"};
  const unsigned r = random() % 1000;
  if (r < 100) return ".jpg";
  if (r < 205) return ".xlsx";
  if (r < 310) return ".docx";
  return kOthers[r % 5];
}

bool MakeCatalogue(const Data& d) {
  std::ofstream names(d.names, std::ios::binary);
  std::mt19937 random(20240501);
  qv::CCatalogueWriter writer;
  std::vector<std::unique_ptr<qv::CVolumeWriter>> volumes;
  int n = 0;
  for (int v = 0; v < kVolumes; ++v) {
    qv::VolumeSpec volumeSpec;
    volumeSpec.record.m_name = "Disk" + std::to_string(v);
    volumeSpec.record.m_type = 3;
    volumes.push_back(std::make_unique<qv::CVolumeWriter>(volumeSpec));
    qv::CVolumeWriter& w = *volumes.back();
    for (int f = 0; f < kFoldersPerVolume; ++f) {
      char name[32];
      qv::FolderSpec folder;
      std::snprintf(name, sizeof name, "slozka%05d", f);
      folder.name = name;
      folder.time = qv::UnixToFileTime(1500000000LL + f * 3600);
      names << folder.name << '\n';
      w.BeginFolder(folder);
      for (int i = 0; i < kFilesPerFolder; ++i, ++n) {
        qv::FileSpec file;
        std::snprintf(name, sizeof name, "soubor%06d%s", n % 1000000, Extension(random));
        file.name = name;
        file.size = uint64_t(random() % 50000000);
        file.time = qv::UnixToFileTime(1400000000LL + int64_t(random() % 300000000));
        w.AddFile(file);
        names << file.name << '\n';
      }
      w.EndFolder();
    }
    writer.AddVolume([&w](uint32_t start) { return w.Build(start); });
  }
  names.close();
  return bool(names) && writer.WriteTo(d.catalogue);
}

const Data& Prepare() {
  static Data data = [] {
    Data d;
    const char* tmp = std::getenv("TMPDIR");
    d.dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvbench-qvcat";
    mkdir(d.dir.c_str(), 0700);
    setenv("QV_REGISTRY_DIR", d.dir.c_str(), 1);
    d.catalogue = d.dir + "/bench.qvd";
    d.names = d.dir + "/names.txt";
    const std::string stamp = d.dir + "/made-v2";
    struct stat st {};
    d.ok = stat(stamp.c_str(), &st) == 0 || (MakeCatalogue(d) && std::ofstream(stamp).good());
    return d;
  }();
  return data;
}

struct RunResult {
  bool ok = false;
  double seconds = 0;
  double peakMb = 0;
  long lines = 0;
};

// Runs `args`: the wall time and peak memory. Standard output goes to /dev/null, as the
// exports' -o does (a file would add the file system's own work, which varies widely from
// run to run: truncating and writing back tens of megabytes), or with `countLines` into a
// pipe that this program reads as it comes, counting the lines (`args | wc -l`). grep
// always writes into the pipe: told /dev/null, it stops at the first line it finds.
RunResult Run(const std::vector<std::string>& args, bool countLines = false) {
  RunResult result;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (countLines ? pipe(fds) != 0 : (fds[1] = open("/dev/null", O_WRONLY)) < 0) return result;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(fds[1], 1) < 0) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (countLines) {
    char buffer[1 << 16];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) result.lines += std::count(buffer, buffer + n, '\n');
    close(fds[0]);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peakMb = double(usage.ru_maxrss) / 1024.0;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;  // grep -c says 1 for no line
  return result;
}

double g_tabXGrep = 0;
double g_basePeakMb = 0;

// Runs the command kRuns times; reports the fastest with the counters above.
void Measure(benchmark::State& state, std::vector<std::string> args, bool countRows) {
  const Data& d = Prepare();
  if (!d.ok) {
    state.SkipWithError("cannot make the catalogue");
    return;
  }
  for (std::string& a : args) {
    if (a == "@CAT") a = d.catalogue;
    if (a == "@NAMES") a = d.names;
    if (a == "@HTML") a = d.dir + "/html/out.htm";
  }
  // The HTML export makes its page folder anew: each run starts from an empty folder.
  const bool html = std::find(args.begin(), args.end(), "html") != args.end();
  const bool grep = args[0] == "grep";
  const std::vector<std::string> grepArgs = {"grep", "-c", ".", d.names};
  for (auto _ : state) {
    RunResult best;
    double bestGrep = 0;
    for (int i = 0; i < kRuns; ++i) {
      if (!grep) {
        const RunResult g = Run(grepArgs, true);
        if (g.ok && (bestGrep == 0 || g.seconds < bestGrep)) bestGrep = g.seconds;
      }
      if (html) {
        std::error_code error;
        std::filesystem::remove_all(d.dir + "/html", error);
        std::filesystem::create_directory(d.dir + "/html", error);
      }
      const RunResult r = Run(args, grep);
      if (!r.ok) {
        state.SkipWithError(("failed: " + args[1]).c_str());
        return;
      }
      if (!best.ok || r.seconds < best.seconds) best.seconds = r.seconds;
      best.peakMb = std::max(best.peakMb, r.peakMb);
      best.ok = true;
    }
    state.SetIterationTime(best.seconds);
    state.counters["peak_MB"] = best.peakMb;
    if (bestGrep > 0) {
      state.counters["x_grep"] = best.seconds / bestGrep;
      state.counters["grep_ms"] = bestGrep * 1e3;
    }
    const bool tab = std::find(args.begin(), args.end(), "tab") != args.end();
    if (tab && bestGrep > 0) g_tabXGrep = best.seconds / bestGrep;
    if (!tab && args[1] == "export" && g_tabXGrep > 0 && bestGrep > 0)
      state.counters["x_tab"] = best.seconds / bestGrep / g_tabXGrep;
    if (countRows) {
      const long hits = Run(args, true).lines - 1;
      state.counters["hits"] = double(hits);
      if (hits == 0) g_basePeakMb = best.peakMb;
      if (hits > 0 && g_basePeakMb > 0)
        state.counters["B_per_row"] = (best.peakMb - g_basePeakMb) * 1048576.0 / double(hits);
    }
  }
}

std::vector<std::string> Search(std::vector<std::string> options) {
  std::vector<std::string> args = {QVCAT_PATH, "search", "@CAT"};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

std::vector<std::string> Export(const std::string& format, const std::string& out) {
  return {QVCAT_PATH, "export", "@CAT", "--format", format, "-o", out};
}

void BM_Grep(benchmark::State& s) { Measure(s, {"grep", "-c", ".", "@NAMES"}, false); }
void BM_SearchNothing(benchmark::State& s) {
  Measure(s, Search({"--name", "*.zzz", "--kind", "0"}), true);
}
void BM_SearchJpg(benchmark::State& s) {
  Measure(s, Search({"--name", "*.jpg", "--kind", "0"}), true);
}
void BM_SearchPart(benchmark::State& s) {
  Measure(s, Search({"--name", "x", "--kind", "1"}), true);
}
void BM_SearchSimilar(benchmark::State& s) {
  Measure(s, Search({"--name", "x", "--kind", "1", "--similar"}), true);
}
void BM_SearchSimilarNothing(benchmark::State& s) {
  Measure(s, Search({"--name", "qqqqzzzz", "--kind", "1", "--similar"}), true);
}
void BM_SearchRegexNothing(benchmark::State& s) {
  Measure(s, Search({"--name", "^q.*z$", "--kind", "2"}), true);
}
void BM_SearchEverything(benchmark::State& s) { Measure(s, Search({"--name", "*"}), true); }
void BM_ExportTab(benchmark::State& s) { Measure(s, Export("tab", "/dev/null"), false); }
void BM_ExportXml(benchmark::State& s) { Measure(s, Export("xml", "/dev/null"), false); }
void BM_ExportHtml(benchmark::State& s) { Measure(s, Export("html", "@HTML"), false); }
void BM_Stats(benchmark::State& s) { Measure(s, {QVCAT_PATH, "stats", "@CAT"}, false); }

BENCHMARK(BM_Grep)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNothing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchJpg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSimilar)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSimilarNothing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchRegexNothing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEverything)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTab)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXml)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHtml)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stats)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// avinote, qtnote and movie on 720p 25 fps videos made by ffmpeg when the bench starts
// (testsrc2; H.264 in MOV and MPEG-4 in AVI with a key frame every 250 frames, MPEG-2 in
// MPEG-PS), 10 minutes long, and 1 minute long for the memory comparison.
// Measured per filter: a whole description with the default settings, one with
// "onlyinfo", and one preview frame (seek + decode + convert + reduce; median and worst
// over the default positions). Memory: the peak resident size a description adds
// (VmHWM, reset through /proc/self/clear_refs: FFmpeg allocates outside operator new),
// and the resident growth from the 5th to the 50th description.
// QV_BENCH_MINUTES (default 10) shortens the long videos; QV_BENCH_DIR keeps them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "filters/avinote/AviDescribe.h"
#include "filters/common/CFrameSource.h"
#include "filters/common/FilterFile.h"
#include "filters/movie/MovieDescribe.h"
#include "filters/qtnote/QtDescribe.h"

namespace {

using qv::filter::VideoSettings;

struct Video {
  const char* name;
  const char* codec;  // ffmpeg output options
};

const Video kVideos[] = {
    {"h264.mov", "-c:v libx264 -preset veryfast -g 250 -pix_fmt yuv420p"},
    {"mpeg4.avi", "-c:v mpeg4 -q:v 4 -g 250"},
    {"mpeg2.mpg", "-c:v mpeg2video -q:v 4 -g 250 -f vob"},
};

std::string Folder() {
  static std::string dir = [] {
    if (const char* d = std::getenv("QV_BENCH_DIR")) return std::string(d);
    char pattern[] = "/tmp/qvbenchvideoXXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

int LongMinutes() {
  const char* m = std::getenv("QV_BENCH_MINUTES");
  int minutes = m ? std::atoi(m) : 10;
  return minutes > 0 ? minutes : 10;
}

// The video, made by ffmpeg the first time it is asked for.
std::string Made(const Video& v, int minutes) {
  std::string path = Folder() + "/" + std::to_string(minutes) + "min_" + v.name;
  if (std::ifstream(path).good()) return path;
  std::string command = "ffmpeg -v error -y -nostdin -f lavfi -i testsrc2=s=1280x720:r=25:d=" +
                        std::to_string(minutes * 60) + " " + v.codec + " '" + path + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return path;
}

using Describe = std::function<bool(FILE*, const VideoSettings&)>;

bool DescribeAvi(FILE* f, const VideoSettings& s) {
  qv::avi::AviOutcome outcome;
  return qv::avi::DescribeAvi(f, s, &outcome);
}
bool DescribeQt(FILE* f, const VideoSettings& s) {
  qv::qt::QtOutcome outcome;
  return qv::qt::DescribeQt(f, s, &outcome);
}
bool DescribeMovie(FILE* f, const VideoSettings& s) {
  qv::movie::MovieOutcome outcome;
  return qv::movie::DescribeMovie(f, s, &outcome);
}

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  }
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

bool Run(const Describe& describe, const std::string& path, const VideoSettings& s) {
  qv::filter::FilePtr file = qv::filter::OpenForReading(path.c_str());
  return file && describe(file.get(), s);
}

void BM_Process(benchmark::State& state, Describe describe, const Video* video, bool onlyInfo) {
  qv::filter::CFrameSource::QuietLogging();
  std::string path = Made(*video, LongMinutes());
  VideoSettings settings;
  settings.onlyInfo = onlyInfo ? 1 : 0;
  for (auto _ : state) {
    if (!Run(describe, path, settings)) state.SkipWithError("the description failed");
  }
  if (onlyInfo) return;
  // Memory: the peak one description adds, on the long and the 1-minute video.
  for (int minutes : {LongMinutes(), 1}) {
    std::string p = Made(*video, minutes);
    long before = StatusKb("VmRSS:");
    ResetPeak();
    Run(describe, p, settings);
    state.counters["peak_added_MB_" + std::to_string(minutes) + "min"] =
        double(StatusKb("VmHWM:") - before) / 1024;
  }
  long afterFive = 0;
  for (int i = 1; i <= 50; ++i) {
    Run(describe, path, settings);
    if (i == 5) afterFive = StatusKb("VmRSS:");
  }
  state.counters["rss_growth_5_to_50_MB"] = double(StatusKb("VmRSS:") - afterFive) / 1024;
}

// The calling thread's processor time: the decoder runs on it alone, and on a shared
// machine the wall clock measures the other processes too.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One preview frame: seek + decode + convert + reduce, at the five default positions in
// turn; median and worst processor time of all that were timed.
void BM_PreviewFrame(benchmark::State& state, const Video* video, const char* demuxers) {
  qv::filter::CFrameSource::QuietLogging();
  std::string path = Made(*video, LongMinutes());
  VideoSettings settings;
  qv::filter::CPreviewStrip strip;
  strip.Plan(settings, 1280, 720);
  strip.Allocate();
  // As avinote and movie open it: told the preview size (qtnote plans from the first
  // frame and decodes at full size; H.264 has no smaller sizes anyway).
  qv::filter::CFrameSource source;
  if (!source.Open(path.c_str(), demuxers, true) ||
      !source.OpenDecoder(source.BestVideoStream(), strip.FrameSize().width,
                          strip.FrameSize().height)) {
    state.SkipWithError("cannot open");
    return;
  }
  const double seconds = LongMinutes() * 60.0;
  std::vector<double> times;
  uint32_t i = 0;
  for (auto _ : state) {
    uint32_t column = i++ % 5;
    double at = seconds * 0.01 * (settings.position + column * settings.nextPosition);
    const double start = ThreadCpuMs();
    auto status = source.DecodeAt(source.StreamTime(int64_t(at * 1e7)));
    bool ok = (status == qv::filter::CFrameSource::FrameStatus::Ok) &&
              strip.DrawFrame(column, source.Bgr(), source.Width(), source.Height(),
                              size_t(3) * source.Width());
    times.push_back(ThreadCpuMs() - start);
    if (!ok) {
      std::string error =
          "no frame at " + std::to_string(at) + " s, status " + std::to_string(int(status));
      state.SkipWithError(error.c_str());
    }
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
  }
}

constexpr const char* kMovieDemuxers = qv::movie::kDemuxers;

BENCHMARK_CAPTURE(BM_Process, qtnote_h264_mov, DescribeQt, &kVideos[0], false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Process, avinote_mpeg4_avi, DescribeAvi, &kVideos[1], false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Process, movie_h264_mov, DescribeMovie, &kVideos[0], false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Process, movie_mpeg4_avi, DescribeMovie, &kVideos[1], false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Process, movie_mpeg2_mpg, DescribeMovie, &kVideos[2], false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Process, qtnote_onlyinfo, DescribeQt, &kVideos[0], true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_Process, avinote_onlyinfo, DescribeAvi, &kVideos[1], true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_Process, movie_onlyinfo_mpg, DescribeMovie, &kVideos[2], true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_PreviewFrame, h264_mov, &kVideos[0], "mov")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(25);
BENCHMARK_CAPTURE(BM_PreviewFrame, mpeg4_avi, &kVideos[1], "avi")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(25);
BENCHMARK_CAPTURE(BM_PreviewFrame, mpeg2_mpg, &kVideos[2], kMovieDemuxers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(25);

}  // namespace

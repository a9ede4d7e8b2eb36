// executable, wmanote and font: one file described (or drawn) per iteration, through the
// same reader the plug-in runs. Fixtures from tests/data; DejaVu Sans from
// fonts-dejavu-core (the font's texts are left out: one string table per program, wmanote's).
// The font benchmarks also report the process's peak resident size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "filters/common/FilterFile.h"
#include "filters/executable/ExeDescribe.h"
#include "filters/font/FontNames.h"
#include "filters/font/FontPreview.h"
#include "filters/wmanote/WmaDescribe.h"

namespace {

const std::string kData = QV_TEST_DATA_DIR;
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kSample =
    "The quick brown fox jumped over the lazy dog.\r\nJackdaws love my big sphinx of "
    "quartz.\r\n0123456789 (@#$%^&*!?~.,:;'\"\\-)";

void ExecutableDescribe(benchmark::State& state) {
  const std::string path = kData + "/executable/pe32plus.dll";
  for (auto _ : state) {
    qv::filter::FilePtr file = qv::filter::OpenForReading(path.c_str());
    qv::exe::CVersionBlock block;
    if (!file || !block.Read(file.get())) state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(qv::exe::DescribeVersion(block, "pe32plus.dll", 0x0405));
  }
}
BENCHMARK(ExecutableDescribe);

void WmaDescribe(benchmark::State& state) {
  const std::string path = kData + "/wma/tagged.wma";
  for (auto _ : state) {
    qv::filter::FilePtr file = qv::filter::OpenForReading(path.c_str());
    qv::wma::CAsfHeader header;
    if (!file || !header.Read(file.get())) state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(qv::wma::DescribeWma(header, false));
  }
}
BENCHMARK(WmaDescribe);

void FontPreview(benchmark::State& state) {
  const auto width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
  for (auto _ : state) {
    qv::filter::FilePtr file = qv::filter::OpenForReading(kDejaVu);
    qv::font::FontNames names;
    if (!file || !qv::font::ReadFontNames(file.get(), &names)) state.SkipWithError("no font");
    qv::font::FontPreview preview;
    if (!qv::font::DrawFontPreview(kDejaVu, kSample, width, height, false, false, &preview)) {
      state.SkipWithError("not drawn");
    }
    benchmark::DoNotOptimize(preview.pixels.data());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(FontPreview)->Args({450, 200})->Args({2048, 2048})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

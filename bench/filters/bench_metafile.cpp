// office's metafile player: LibreOffice's WMF and EMF of tests/data/office drawn per
// iteration, and an EMF of about 1 MB made of that EMF's records repeated, at the
// default preview size and at 2048 × 2048. Also reports the process's peak resident size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "filters/common/FilterFile.h"
#include "filters/office/MetafilePicture.h"
#include "platform/LeBytes.h"

namespace {

const std::string kData = std::string(QV_TEST_DATA_DIR) + "/office/";

std::vector<uint8_t> Read(const std::string& name) {
  std::vector<uint8_t> bytes;
  qv::filter::ReadFileBytes((kData + name).c_str(), qv::office::kMaxMetafileBytes, &bytes);
  return bytes;
}

// The EMF's records between its header and EOF repeated until the file passes 1 MB.
std::vector<uint8_t> LargeEmf() {
  std::vector<uint8_t> emf = Read("drawing.emf");
  if (emf.size() < 8) return {};
  const size_t header = qv::LoadLe32(emf.data() + 4), eof = emf.size() - 20;
  std::vector<uint8_t> out(emf.begin(), emf.begin() + header);
  while (out.size() < (1u << 20)) out.insert(out.end(), emf.begin() + header, emf.begin() + eof);
  out.insert(out.end(), emf.begin() + eof, emf.end());
  qv::StoreLe32(out.data() + 48, uint32_t(out.size()));
  return out;
}

void DrawMetafile(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  const auto side = uint32_t(state.range(0));
  for (auto _ : state) {
    qv::office::MetaDrawing drawing;
    if (!qv::office::DrawMetafile(bytes, side, side * 3 / 2, &drawing)) {
      state.SkipWithError("not drawn");
    }
    benchmark::DoNotOptimize(drawing.pixels.data());
  }
  state.counters["bytes"] = double(bytes.size());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
}

void Wmf(benchmark::State& state) { DrawMetafile(state, Read("drawing.wmf")); }
void Emf(benchmark::State& state) { DrawMetafile(state, Read("drawing.emf")); }
void Emf1MB(benchmark::State& state) { DrawMetafile(state, LargeEmf()); }
BENCHMARK(Wmf)->Arg(100)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(Emf)->Arg(100)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(Emf1MB)->Arg(100)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Export speed and memory on generated catalogues: TAB and XML exports of a catalogue of
// 1,000,000 files (1,000 folders of 1,000 files), and HTML exports of catalogues of
// growing size but one folder width, whose peak heap must stay flat.
//
// Peak heap: the largest number of bytes held through operator new during the export
// (this program counts them). The catalogues are cached in $TMPDIR between runs.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/VolumeReader.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "export/CHtmlWriter.h"
#include "export/CXmlWriter.h"
#include "export/SpecialExport.h"
#include "platform/Messages.h"
#include "platform/Registry.h"

namespace {

std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

void Count(int64_t delta) {
  const int64_t now = g_live.fetch_add(delta) + delta;
  int64_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  Count(int64_t(malloc_usable_size(p)));
  return p;
}
void operator delete(void* p) noexcept {
  if (p != nullptr) Count(-int64_t(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

constexpr uint32_t kWidth = 1000;  // files per folder

std::string TempDir() {
  const char* t = std::getenv("TMPDIR");
  return std::string(t != nullptr && *t ? t : "/tmp");
}

// A catalogue of `folders` folders of kWidth files each, written once and reused.
std::string Catalogue(uint32_t folders) {
  const std::string path = TempDir() + "/qv-bench-export-" + std::to_string(folders) + ".qvd";
  if (std::filesystem::exists(path)) return path;
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = "Bench";
  volumeSpec.record.m_type = kVolumeHardDisk;
  volumeSpec.comments = {"bench volume", "a folder comment\r\nwith two lines"};
  auto w = std::make_shared<qv::CVolumeWriter>(volumeSpec);
  for (uint32_t f = 0; f < folders; ++f) {
    qv::FolderSpec folder;
    folder.name = "folder" + std::to_string(f);
    folder.commentSlot = uint16_t(f % 2);
    w->BeginFolder(folder);
    for (uint32_t i = 0; i < kWidth; ++i) {
      qv::FileSpec file;
      file.name = "file" + std::to_string(i) + ".dat";
      file.size = uint64_t(i) * 1237;
      file.time = 130000000000000000ull + i;
      file.rating = uint16_t(i % 6);
      w->AddFile(file);
    }
    w->EndFolder();
  }
  qv::CCatalogueWriter catalogue;
  catalogue.AddVolume([w](uint32_t start) { return w->Build(start); });
  if (!catalogue.WriteTo(path)) std::abort();
  return path;
}

class CQuiet : public qv::IMessages {
 public:
  qv::MsgAnswer Show(const qv::Message&) override { return qv::MsgAnswer::Ok; }
};

void RunExport(benchmark::State& state, uint32_t folders, uint32_t format) {
  static CQuiet quiet;
  qv::SetMessages(&quiet);
  const std::string path = Catalogue(folders);
  CQuorvaneDoc doc;
  if (!doc.OnOpenDocument(path)) {
    state.SkipWithError("cannot open the catalogue");
    return;
  }
  const VolumeTable table = doc.Volumes();
  const std::string out = TempDir() + "/qv-bench-export-out";
  for (auto _ : state) {
    std::filesystem::remove_all(out);
    std::filesystem::remove(out + ".htm");
    qv::CHtmlWriter html;
    qv::CXmlWriter xml;
    qv::ExportRequest request;
    request.table = table;
    request.catalogueTitle = doc.Title();
    request.what = qv::kWhatWholeDatabase;
    request.format = format;
    request.outputPath = format == qv::kFormatHtml ? out + ".htm" : "/dev/null";
    if (format == qv::kFormatHtml) request.writer = &html;
    if (format == qv::kFormatXml) request.writer = &xml;
    const int64_t before = g_live.load();
    g_peak.store(before);
    const qv::ExportResult result = qv::RunSpecialExport(request);
    state.counters["peak_heap_KiB"] = double(g_peak.load() - before) / 1024;
    if (!result.started || result.failed) state.SkipWithError("export failed");
  }
  std::filesystem::remove_all(out);
  std::filesystem::remove(out + ".htm");
  state.SetItemsProcessed(int64_t(state.iterations()) * folders * (kWidth + 1));
  qv::SetMessages(nullptr);
}

void BM_TabExport(benchmark::State& state) {
  RunExport(state, uint32_t(state.range(0)), qv::kFormatTab);
}
void BM_XmlExport(benchmark::State& state) {
  RunExport(state, uint32_t(state.range(0)), qv::kFormatXml);
}
void BM_HtmlExport(benchmark::State& state) {
  RunExport(state, uint32_t(state.range(0)), qv::kFormatHtml);
}

BENCHMARK(BM_TabExport)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XmlExport)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Ten times the files, one folder width: the peak heap should stay where it is.
BENCHMARK(BM_HtmlExport)
    ->Arg(30)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Settings of a fresh registry: the defaults.
  const std::string registry = TempDir() + "/qv-bench-export-registry";
  std::filesystem::create_directories(registry);
  setenv("QV_REGISTRY_DIR", registry.c_str(), 1);
  qv::Registry::ResetInstance(registry);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Selecting a folder of 100,000 files until the list is ready to paint, and
// expanding a volume of 50,000 folders. Runs under the offscreen platform with its
// own registry and temporary folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"

namespace {

std::string g_dir;

std::string WriteCatalogue(const std::string& name, int files, int folders) {
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = "Big";
  volumeSpec.record.m_type = 3;
  qv::CVolumeWriter v(volumeSpec);
  qv::FolderSpec many;
  many.name = "many";
  v.BeginFolder(many);
  for (int i = 0; i < files; ++i) {
    qv::FileSpec f;
    f.name = "file" + std::to_string((i * 7919) % files) + ".txt";
    f.size = uint64_t(i) * 37;
    f.time = 132000000000000000ull + uint64_t(i);
    v.AddFile(f);
  }
  v.EndFolder();
  for (int i = 0; i < folders; ++i) {
    qv::FolderSpec f;
    f.name = "dir" + std::to_string(i);
    v.BeginFolder(f);
    v.EndFolder();
  }
  qv::CCatalogueWriter w;
  w.AddVolume([&v](uint32_t s) { return v.Build(s); });
  const std::string path = g_dir + "/" + name;
  w.WriteTo(path);
  return path;
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

struct Opened {
  qv::CViewerApp app;
  qv::CChildFrame* frame = nullptr;
  explicit Opened(const std::string& path) {
    app.InitInstance({QString::fromStdString(path)}, false);
    frame = app.MainFrame()->ActiveChild();
  }
  ~Opened() { app.MainFrame()->close(); }
  QModelIndex Volume() const {
    auto* m = frame->VolumeTree()->TreeModel();
    return m->index(0, 0, m->index(0, 0));
  }
};

void BM_SelectFolderOf100000Files(benchmark::State& state) {
  static const std::string path = WriteCatalogue("files.qvd", 100000, 0);
  Opened o(path);
  qv::CLeftView* tree = o.frame->VolumeTree();
  tree->setCurrentIndex(o.Volume());
  const QModelIndex many = tree->TreeModel()->index(0, 0, o.Volume());
  const long before = RssKb();
  for (auto _ : state) {
    tree->setCurrentIndex(o.Volume());
    tree->setCurrentIndex(many);
    QApplication::processEvents();
    benchmark::DoNotOptimize(o.frame->GetListView()->Model()->rowCount());
  }
  state.counters["rows"] = o.frame->GetListView()->Model()->rowCount();
  state.counters["list_MB"] = double(RssKb() - before) / 1024.0;
}
BENCHMARK(BM_SelectFolderOf100000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExpandVolumeOf50000Folders(benchmark::State& state) {
  static const std::string path = WriteCatalogue("folders.qvd", 0, 50000);
  Opened o(path);
  qv::CLeftView* tree = o.frame->VolumeTree();
  for (auto _ : state) {
    tree->setCurrentIndex(tree->TreeModel()->index(0, 0));  // the root: the volume unloads
    tree->collapse(o.Volume());
    tree->expand(o.Volume());  // selects and loads it
    QApplication::processEvents();
  }
  state.counters["folders"] = tree->TreeModel()->rowCount(o.Volume());
}
BENCHMARK(BM_ExpandVolumeOf50000Folders)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/qvbench-XXXXXX";
  g_dir = ::mkdtemp(pattern);
  std::filesystem::create_directories(g_dir + "/reg");
  ::setenv("QV_REGISTRY_DIR", (g_dir + "/reg").c_str(), 1);
  ::setenv("TMPDIR", g_dir.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qv::Registry::ResetInstance(g_dir + "/reg");
  qv::CScopedRecordingMessages messages;
  int qargc = 1;
  QApplication app(qargc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(g_dir);
  return 0;
}

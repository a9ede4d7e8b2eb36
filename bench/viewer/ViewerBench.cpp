// Selecting a folder of 100,000 files until the list is ready to paint, expanding a
// volume of 50,000 folders, and the search dialog on bench/search's catalogue of
// 1,000,000 files. Runs under the offscreen platform with its own registry and
// temporary folder.
//
// Search dialog counters (compare time with bench_search's BM_Search/all and /tenth):
//   rows          rows listed
//   stall_ms      the longest gap between beats of a 5 ms timer on the GUI thread
//   cpu_ms        processor time of the run, all threads (steadier than the time on a
//                 busy machine); gui_cpu_ms the GUI thread's share
//   stop_ms       Stop pressed until the worker has ended (manual time)
//   B_per_row     the result list's bytes per row; B_per_row_no_name without the names
//   x_engine      the run's time over the time of the engine alone (RunSearch with a
//                 sink that counts rows, as BM_Search does) on the same catalogue and
//                 mask, measured in this process right before each run: a ratio that
//                 holds while the machine's speed changes; the timed runs follow a
//                 first one (as BM_Search's runs are warm)
//   first_ms      that first run, which writes to memory fresh to the process;
//                 x_engine_first its ratio to an engine run right before it
//
// Statistics dialog (167) on the same catalogue: x_count is its time over the time of
// CountStatistics alone on the same catalogue in this process; storno_ms the time of
// "Storno" until the worker has ended (manual time).
//
// Categories: a volume of 50,000 folders of 2 files and a category of references to
// all 100,000 files: the category selected until its list is ready to paint (list_MB
// the resident memory it added), and 32906 on the reference into the last folder until
// the volume tree shows the file (manual time).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/search/SearchCatalogue.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Statistics.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/CategoryWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "search/SearchResultList.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/browse/CCategoryView.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/dialogs/CStatisticsDlg.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/Commands.h"
#include "viewer/search/CFindDlg.h"
#include "viewer/search/CResultListModel.h"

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

// Processor time of `clock` (the process's: every thread; the thread's) in ms.
double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The longest gap between beats of a 5 ms timer: how long the GUI thread was busy.
class CHeartbeat {
 public:
  CHeartbeat() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout,
                     [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    m_clock.start();
    m_timer.start();
  }
  double LongestMs() const { return double(m_longest); }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_longest = 0;
};

// The catalogue opened with the search dialog, whole database as the scope.
struct Searching : Opened {
  qv::CFindDlg* dlg = nullptr;
  Searching() : Opened(Catalogue()) {
    app.MainFrame()->RunCommand(qv::cmd::kSearch);
    dlg = app.MainFrame()->FindDialog();
    if (dlg == nullptr) std::abort();
    dlg->findChild<QRadioButton*>(QStringLiteral("1028"))->setChecked(true);
  }
  static const std::string& Catalogue() {
    static const std::string path = [] {
      const std::string p = g_dir + "/search.qvd";
      if (!qvbench::WriteSearchCatalogue(p, nullptr)) std::abort();
      return p;
    }();
    return path;
  }
  void SetMask(const char* mask, bool inFound = false) {
    dlg->findChild<QComboBox*>(QStringLiteral("1034"))->setEditText(QString::fromLatin1(mask));
    dlg->findChild<QCheckBox*>(QStringLiteral("1207"))->setChecked(inFound);
  }
  // Waits as an event loop does (the heartbeat's 5 ms timer wakes it): a loop that
  // spins would take a core from the worker.
  bool Run() {
    if (!dlg->StartSearch()) return false;
    while (!dlg->SearchDone())
      QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return true;
  }
  size_t Rows() const { return dlg->Model()->Rows().Size(); }
};

const char* const kMasks[] = {"*", "*6.mp3"};

// The engine alone on `path` with `mask`, whole database: rows counted, not kept.
double EngineMs(const std::string& path, const char* mask) {
  qv::SearchProfile f;
  f.what = mask;
  f.scope = qv::kScopeWholeDatabase;
  qvbench::CEngineRun engine;
  if (!engine.Open(path, f)) return 0;
  QElapsedTimer clock;
  clock.start();
  engine.Run();
  return double(clock.nsecsElapsed()) / 1e6;
}

void BM_FindDialogSearch(benchmark::State& state) {
  Searching s;
  s.SetMask(kMasks[state.range(0)]);
  state.SetLabel(kMasks[state.range(0)]);
  double stall = 0;
  double processMs = 0, guiMs = 0, engineMs = 0, runMs = 0;
  // The first run after start writes its rows and texts to memory the process never had
  // (some 90 MB for a million rows): timed apart, as the engine runs that BM_Search
  // compares with are timed once warm.
  {
    const double engineFirst = EngineMs(Searching::Catalogue(), kMasks[state.range(0)]);
    QElapsedTimer clock;
    clock.start();
    if (!s.Run()) state.SkipWithError("no search");
    const double first = double(clock.nsecsElapsed()) / 1e6;
    state.counters["first_ms"] = first;
    if (engineFirst > 0) state.counters["x_engine_first"] = first / engineFirst;
  }
  for (auto _ : state) {
    state.PauseTiming();
    engineMs += EngineMs(Searching::Catalogue(), kMasks[state.range(0)]);
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    CHeartbeat beat;
    const double process = CpuMs(CLOCK_PROCESS_CPUTIME_ID), gui = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    if (!s.Run()) state.SkipWithError("no search");
    runMs += double(clock.nsecsElapsed()) / 1e6;
    processMs += CpuMs(CLOCK_PROCESS_CPUTIME_ID) - process;
    guiMs += CpuMs(CLOCK_THREAD_CPUTIME_ID) - gui;
    stall = std::max(stall, beat.LongestMs());
  }
  const double runs = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["cpu_ms"] = processMs / runs;
  state.counters["gui_cpu_ms"] = guiMs / runs;
  if (engineMs > 0) state.counters["x_engine"] = runMs / engineMs;
  const qv::ResultRows& rows = s.dlg->Model()->Rows();
  size_t names = 0;
  for (size_t i = 0; i < rows.Size(); ++i) names += rows.Name(i).size();
  const double n = double(std::max<size_t>(rows.Size(), 1));
  state.counters["rows"] = double(rows.Size());
  state.counters["stall_ms"] = stall;
  state.counters["B_per_row"] = double(rows.MemoryBytes()) / n;
  state.counters["B_per_row_no_name"] = double(rows.MemoryBytes() - names) / n;
  state.SetItemsProcessed(int64_t(state.iterations()) * qvbench::kSearchFiles);
}
BENCHMARK(BM_FindDialogSearch)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Stop once the first rows are listed; the time is Stop alone.
void BM_FindDialogStop(benchmark::State& state) {
  Searching s;
  s.SetMask("*");
  size_t listed = 0;
  for (auto _ : state) {
    if (!s.dlg->StartSearch()) state.SkipWithError("no search");
    while (s.dlg->Model()->rowCount() == 0 && s.dlg->IsRunning())
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto start = std::chrono::steady_clock::now();
    s.dlg->StopSearch();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    listed = s.Rows();
  }
  state.counters["rows_at_stop"] = double(listed);
}
BENCHMARK(BM_FindDialogStop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A header click on 1,000,000 rows until the list shows the new order: name, size, date.
void BM_FindDialogSort(benchmark::State& state) {
  Searching s;
  s.SetMask("*");
  if (!s.Run()) state.SkipWithError("no search");
  const int columns[] = {qv::kResName, qv::kResSize, qv::kResDate};
  int i = 0;
  CHeartbeat beat;
  for (auto _ : state) {
    s.dlg->List()->horizontalHeader()->sectionClicked(columns[i++ % 3]);
    QApplication::processEvents();
    while (s.dlg->Model()->Sorting())
      QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  state.counters["rows"] = double(s.Rows());
  state.counters["stall_ms"] = beat.LongestMs();
}
BENCHMARK(BM_FindDialogSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Find in already found halving 1,000,000 rows (each even last digit); the full list
// is searched again, untimed, before each run.
void BM_FindDialogFindInFound(benchmark::State& state) {
  Searching s;
  size_t before = 0;
  double stall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.SetMask("*");
    if (!s.Run()) state.SkipWithError("no search");
    before = s.Rows();
    s.SetMask("*0.* *2.* *4.* *6.* *8.*", true);
    state.ResumeTiming();
    CHeartbeat beat;
    if (!s.Run()) state.SkipWithError("no search");
    stall = std::max(stall, beat.LongestMs());
  }
  state.counters["rows_before"] = double(before);
  state.counters["rows"] = double(s.Rows());
  state.counters["stall_ms"] = stall;
}
BENCHMARK(BM_FindDialogFindInFound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The dialog's export (1282) of 1,000,000 rows, without its file dialog.
void BM_FindDialogExport(benchmark::State& state) {
  Searching s;
  s.SetMask("*");
  if (!s.Run()) state.SkipWithError("no search");
  const std::string out = g_dir + "/export.txt";
  for (auto _ : state)
    if (!qv::ExportResultList(out, s.dlg->Model()->Rows())) state.SkipWithError("export failed");
  state.counters["rows"] = double(s.Rows());
  state.counters["MB"] = double(std::filesystem::file_size(out)) / 1e6;
  std::filesystem::remove(out);
}
BENCHMARK(BM_FindDialogExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::vector<uint32_t> AllSlots(const CQuorvaneDoc& doc) {
  std::vector<uint32_t> all(doc.VolumeCount());
  for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

// Dialog 167 over every volume until its rows are listed.
void BM_StatisticsDialog(benchmark::State& state) {
  Searching s;
  CQuorvaneDoc& doc = *s.frame->Document();
  // The count alone, as bench_statistics measures it, for the ratio.
  double alone = 1e9;
  for (int i = 0; i < 3; ++i) {
    CStatisticsTable table;
    std::atomic<bool> stop{false};
    const auto start = std::chrono::steady_clock::now();
    CountStatistics(doc.Volumes(), AllSlots(doc), nullptr, stop, {}, &table);
    alone = std::min(
        alone, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  double stall = 0, took = 0;
  size_t rows = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CHeartbeat beat;
    qv::CStatisticsDlg dlg(s.app.MainFrame(), doc, AllSlots(doc), QStringLiteral("bench"));
    dlg.show();
    // An event loop that sleeps between events, as the modal dialog's does: a loop
    // that polls would take a core from the worker.
    QEventLoop loop;
    QObject::connect(&dlg, &qv::CStatisticsDlg::Finished, &loop, &QEventLoop::quit);
    if (dlg.Counting()) loop.exec();
    QApplication::processEvents();
    took += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stall = std::max(stall, beat.LongestMs());
    rows = dlg.Rows().size();
    dlg.done(0);
  }
  state.counters["rows"] = double(rows);
  state.counters["stall_ms"] = stall;
  state.counters["count_alone_ms"] = alone * 1e3;
  state.counters["x_count"] = took / double(state.iterations()) / alone;
}
BENCHMARK(BM_StatisticsDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// "Storno" 20 ms into the count: the time is Storno until the worker has ended.
void BM_StatisticsStorno(benchmark::State& state) {
  Searching s;
  CQuorvaneDoc& doc = *s.frame->Document();
  for (auto _ : state) {
    qv::CStatisticsDlg dlg(s.app.MainFrame(), doc, AllSlots(doc), QStringLiteral("bench"));
    dlg.show();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 20) QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!dlg.Counting()) state.SkipWithError("the count ended before Storno");
    const auto start = std::chrono::steady_clock::now();
    dlg.reject();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    dlg.done(0);
  }
}
BENCHMARK(BM_StatisticsStorno)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

std::string WriteCategoryCatalogue() {
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = "Big";
  volumeSpec.record.m_type = 3;
  qv::CVolumeWriter v(volumeSpec);
  std::vector<qv::CategorySpec> references;
  for (int d = 0; d < 50000; ++d) {
    qv::FolderSpec folder;
    folder.name = "dir" + std::to_string(d);
    v.BeginFolder(folder);
    for (int i = 0; i < 2; ++i) {
      qv::FileSpec f;
      f.name = "f" + std::to_string(d) + "_" + std::to_string(i) + ".txt";
      f.size = uint64_t(d) * 37 + uint64_t(i);
      f.time = 132000000000000000ull + uint64_t(d);
      references.push_back(qv::FileRefSpec(0, v.AddFile(f), "\\" + folder.name));
    }
    v.EndFolder();
  }
  const qv::CategorySpec many = qv::CategoryFolderSpec("Many", std::move(references));
  qv::CCatalogueWriter w;
  w.AddVolume([&v](uint32_t s) { return v.Build(s); });
  w.SetCategoryBlock([&many](uint32_t) { return qv::BuildCategoryBlock({many}); });
  const std::string path = g_dir + "/categories.qvd";
  if (!w.WriteTo(path)) std::abort();
  return path;
}

const std::string& CategoryCatalogue() {
  static const std::string path = WriteCategoryCatalogue();
  return path;
}

void BM_SelectCategoryOf100000References(benchmark::State& state) {
  Opened o(CategoryCatalogue());
  o.frame->ShowCategoryTree();
  qv::CCategoryView* categories = o.frame->CategoryView();
  const long before = RssKb();
  for (auto _ : state) {
    categories->SelectCategory("");
    if (!categories->SelectCategory("Many/")) state.SkipWithError("no category");
    QApplication::processEvents();
    benchmark::DoNotOptimize(o.frame->GetListView()->Model()->rowCount());
  }
  state.counters["rows"] = o.frame->GetListView()->Model()->rowCount();
  state.counters["list_MB"] = double(RssKb() - before) / 1024.0;
}
BENCHMARK(BM_SelectCategoryOf100000References)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_FindInDatabaseOf50000Folders(benchmark::State& state) {
  Opened o(CategoryCatalogue());
  o.frame->ShowCategoryTree();
  qv::CQuorvaneView* list = o.frame->GetListView();
  std::string found;
  for (auto _ : state) {
    if (!o.frame->CategoryView()->SelectCategory("Many/")) state.SkipWithError("no category");
    int last = 0;  // the reference into the last of the 50,000 folders
    while (last < list->Model()->rowCount() && list->Model()->StoredName(last) != "f49999_1.txt")
      ++last;
    list->SelectOnly(last);
    const auto start = std::chrono::steady_clock::now();
    o.frame->OnCommand(qv::cmd::kFindInDatabase);
    QApplication::processEvents();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (o.frame->CategoryTreeShown() || list->SelectedRows().size() != 1)
      state.SkipWithError("the reference was not shown");
    else
      found = list->Model()->StoredName(list->SelectedRows()[0]);
    o.frame->ShowCategoryTree();
  }
  state.SetLabel(found);
}
BENCHMARK(BM_FindInDatabaseOf50000Folders)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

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

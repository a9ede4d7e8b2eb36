// Whole-database searches on a catalogue of 1,000,000 files, and `grep -c` over a plain
// text file of the same names as the reference, in the same run.
//
// The catalogue: SearchCatalogue.h, made once per run in $TMPDIR/qvbench-search.
//
//   BM_Search/<reading>    RunSearch over the catalogue (walk, reads and matching)
//   BM_Match/<reading>     the name test of MatchRecord alone over the names in memory
//   BM_Grep/<reading>      grep -c -i over names.txt (one name per line)
//
// Counters: items_per_second is catalogue entries (or names) per second; "found" the
// entries found, which must agree between the three.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "SearchCatalogue.h"
#include "platform/Registry.h"
#include "search/MatchRecord.h"
#include "search/SearchCriteria.h"

namespace {

constexpr int kFiles = qvbench::kSearchFiles;

struct Reading {
  const char* label;
  int kind;
  bool similar;
  const char* text;      // the search text
  const char* grepArgs;  // what grep is given for the same names
  const char* grepText;
};

// grep's reading of the same question. Similar words have no grep form: the reference
// is grep's fixed-string search for the same text.
const Reading kReadings[] = {
    {"wildcards", qv::kPatternWildcards, false, "*.mp3", "-c -i -E", "\\.mp3$"},
    {"part", qv::kPatternPart, false, "holiday", "-c -i -F", "holiday"},
    {"similar", qv::kPatternPart, true, "holiday", "-c -i -F", "holiday"},
    {"regex", qv::kPatternRegex, false, "^img_0*12.*\\.jpg$", "-c -i -E", "^img_0*12.*\\.jpg$"},
    // the search dialog's benchmark runs these two (bench/viewer); "*" also finds the
    // 10,000 folders, which names.txt does not list
    {"all", qv::kPatternWildcards, false, "*", "-c", ""},
    {"tenth", qv::kPatternWildcards, false, "*6.mp3", "-c -i -E", "6\\.mp3$"},
};

struct Data {
  std::string dir, catalogue, names;
  std::vector<std::string> nameList;
  bool ok = false;
};

const Data& Prepare() {
  static Data data = [] {
    Data d;
    const char* tmp = std::getenv("TMPDIR");
    d.dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvbench-search";
    mkdir(d.dir.c_str(), 0700);
    setenv("QV_REGISTRY_DIR", d.dir.c_str(), 1);
    qv::Registry::ResetInstance(d.dir);
    d.catalogue = d.dir + "/bench.qvd";
    d.names = d.dir + "/names.txt";
    std::ofstream names(d.names, std::ios::binary);
    const bool written = qvbench::WriteSearchCatalogue(d.catalogue, &d.nameList);
    for (const std::string& name : d.nameList) names << name << '\n';
    names.close();
    d.ok = bool(names) && written;
    return d;
  }();
  return data;
}

qv::SearchProfile Fields(const Reading& r) {
  qv::SearchProfile f;
  f.what = r.text;
  f.kind = r.kind;
  f.similar = r.similar;
  f.scope = qv::kScopeWholeDatabase;
  return f;
}

bool Criteria(const Reading& r, qv::SearchCriteria* c) {
  return qv::BuildSearchCriteria(Fields(r), c);
}

void BM_Search(benchmark::State& state) {
  const Data& d = Prepare();
  const Reading& r = kReadings[state.range(0)];
  state.SetLabel(r.label);
  qvbench::CEngineRun engine;
  if (!d.ok || !engine.Open(d.catalogue, Fields(r))) {
    state.SkipWithError("no catalogue");
    return;
  }
  size_t found = 0;
  for (auto _ : state) found = engine.Run();
  state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
  state.counters["found"] = double(found);
}

void BM_Match(benchmark::State& state) {
  const Data& d = Prepare();
  const Reading& r = kReadings[state.range(0)];
  state.SetLabel(r.label);
  qv::SearchCriteria criteria;
  if (!d.ok || !Criteria(r, &criteria)) {
    state.SkipWithError("no names");
    return;
  }
  CFileItem item;
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const std::string& name : d.nameList) {
      item.m_name = name;
      found += qv::MatchRecord(item, qv::EntryKind::kFile, criteria, nullptr, nullptr);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
  state.counters["found"] = double(found);
}

// grep -c, its output read back as the count.
long RunGrep(const Reading& r, const std::string& path) {
  const std::string command =
      std::string("grep ") + r.grepArgs + " '" + r.grepText + "' '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long count = -1;
  if (std::fscanf(pipe, "%ld", &count) != 1) count = -1;
  pclose(pipe);
  return count;
}

void BM_Grep(benchmark::State& state) {
  const Data& d = Prepare();
  const Reading& r = kReadings[state.range(0)];
  state.SetLabel(r.label);
  long found = -1;
  for (auto _ : state) found = RunGrep(r, d.names);
  if (found < 0) state.SkipWithError("grep failed");
  state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
  state.counters["found"] = double(found);
}

BENCHMARK(BM_Search)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Match)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Grep)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

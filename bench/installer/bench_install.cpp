// The installer's copy against cp -a: a product of `files` files of `size` bytes each,
// listed by qvpack's rules, installed into a fresh home and removed again. Counters:
// peak resident memory (kB) after the run, to see that it does not grow with file size, and
// the processor time of each run with its child processes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "installer/install/CInstaller.h"
#include "platform/Registry.h"
#include "platform/TempDir.h"
#include "tools/qvpack/ProductList.h"

namespace {

using namespace qv;

struct Product {
  test::CTempDir tmp;
  std::string source, home;
  std::vector<InstallFileEntry> files;
  InstallData data{};
  InstallPlugin plugin{};

  Product(int count, size_t size) {
    source = tmp.Path() + "/src/";
    home = tmp.Path() + "/home";
    std::system(("mkdir -p '" + source + "data' '" + home + "' '" + tmp.Path() + "/reg'").c_str());
    setenv("QV_REGISTRY_DIR", (tmp.Path() + "/reg").c_str(), 1);
    Registry::ResetInstance(tmp.Path() + "/reg");
    // Written in pieces, so that the fixture itself does not raise the peak memory.
    std::string block(std::min<size_t>(size, 64 << 10), '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 131 + i / 7);
    for (int i = 0; i < count; ++i) {
      std::ofstream out(source + "data/file" + std::to_string(i), std::ios::binary);
      for (size_t done = 0; done < size; done += block.size()) {
        out.write(block.data(), std::streamsize(std::min(block.size(), size - done)));
      }
    }
    std::ofstream(source + "install") << "installer";
    std::vector<PackEntry> packed;
    std::string error;
    BuildProductList(source, "install 0x21 last unchecked\n", &packed, &error);
    for (const PackEntry& p : packed) {
      InstallFileEntry e{};
      e.flags = p.flags;
      std::strncpy(e.name, p.name.c_str(), sizeof(e.name) - 1);
      e.size = p.size;
      e.checksum = p.checksum;
      files.push_back(e);
    }
    data.size = sizeof(InstallData);
    std::strcpy(data.defaultTarget, "?Product/");
    std::strcpy(data.uninstallKey, "Bench");
    std::strcpy(data.displayName, "Bench");
    std::strcpy(data.programGroup, "Bench/");
    std::strcpy(data.productKey, "SOFTWARE\\Bench");
    std::strcpy(data.valueInstalledFolder, "path");
    std::strcpy(data.valueSourceFolder, "source path");
    std::strcpy(data.valueDesktopIcons, "desktop icons");
    std::strcpy(data.valueProgramGroup, "start menu icons");
    std::strcpy(data.valueAllUsers, "icons for all users");
    data.fileCount = uint32_t(files.size());
    data.files = files.data();
    plugin.version = kInstallPluginVersion;
    plugin.productName = "Bench";
    plugin.data = &data;
  }
  ~Product() { Registry::ResetInstance(); }
};

// Processor time of this process and its waited-for children (cp, the desktop tools), in
// ms: on a shared machine the wall clock measures the other processes too.
double CpuMs() {
  double ms = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    getrusage(who, &u);
    ms += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
          double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  }
  return ms;
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_Install(benchmark::State& state) {
  Product product(int(state.range(0)), size_t(state.range(1)));
  CScopedRecordingMessages quiet;
  double cpu = 0;
  for (auto _ : state) {
    const double start = CpuMs();
    CInstaller installer(product.plugin, CSpecialFolders::UnderRoot(product.home),
                         product.source + "install", product.source + "installdata.so");
    installer.Begin(false);
    installer.DialogReady();
    installer.Prepare();
    if (installer.Install(installer.Target()) != CInstaller::Step::Done) {
      state.SkipWithError("install failed");
      break;
    }
    cpu += CpuMs() - start;
    state.PauseTiming();
    CInstaller remover(product.plugin, CSpecialFolders::UnderRoot(product.home),
                       product.home + "/opt/Product/install", product.source + "installdata.so");
    remover.Begin(true);
    remover.DialogReady();
    remover.Uninstall();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
  state.counters["peak_kB"] = double(PeakKb());
  state.counters["cpu_ms"] = cpu / double(state.iterations());
}

void BM_CopyTree(benchmark::State& state) {
  Product product(int(state.range(0)), size_t(state.range(1)));
  const std::string target = product.home + "/copy";
  double cpu = 0;
  for (auto _ : state) {
    const double start = CpuMs();
    std::system(("cp -a '" + product.source + "' '" + target + "'").c_str());
    cpu += CpuMs() - start;
    state.PauseTiming();
    std::system(("rm -rf '" + target + "'").c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
  state.counters["cpu_ms"] = cpu / double(state.iterations());
}

// 200 files of 64 KB, 20 files of 4 MB, 2 files of 64 MB.
#define QV_SIZES Args({200, 64 << 10})->Args({20, 4 << 20})->Args({2, 64 << 20})
BENCHMARK(BM_Install)->QV_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyTree)->QV_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A catwriter-made catalogue of 1,000,000 files in 20,000 folders over 4 volumes
// (volume 0 holds one folder of 100,000 files), written once to a temporary file.
// Measured: the full WalkVolumes, listing the 100,000-file folder, and reading the
// file's bytes sequentially as the reference. The walk also reports the most heap it
// held beyond what it held at its start, sampled every 10,000 files.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/FolderTree.h"
#include "catalogue/WalkVolumes.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"

namespace {

// Four volumes of 250,000 files give the 1,000,000 files BM_WalkVolumes checks for; only volume 0
// gets the 100,000-file folder.
constexpr int kVolumes = 4;
constexpr int kTopFolders = 50;
constexpr int kSubFolders = 99;  // 50 * (1 + 99) = 5,000 folders per volume
constexpr int kFilesPerVolume = 250000;
constexpr int kBigFolderFiles = 100000;

// Builds one volume's bytes for the offset start that the catalogue writer passes in. The volume
// has 50 top folders of 99 subfolders each, and files go only into the subfolders.
std::vector<uint8_t> BuildVolume(int index, uint32_t start) {
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = "Volume " + std::to_string(index);
  volumeSpec.record.m_type = kVolumeHardDisk;
  qv::CVolumeWriter w(volumeSpec);
  const int folders = kTopFolders * (1 + kSubFolders);
  const int bigFiles = index == 0 ? kBigFolderFiles : 0;
  // For volume 0 this is (250,000 − 100,000) / (5,000 − 1) = 30; for the others it is 250,000 /
  // 5,000 = 50. Only the 4,950 subfolders receive files, so volume 1 writes 247,500 and its "rest"
  // folder takes the other 2,500.
  const int perFolder = (kFilesPerVolume - bigFiles) / (folders - (bigFiles ? 1 : 0));
  int written = 0;
  char name[32];
  // The counter written runs across the whole volume, so names are unique within a volume and
  // repeat from one volume to the next.
  auto addFiles = [&](int count) {
    for (int i = 0; i < count; ++i, ++written) {
      qv::FileSpec f;
      std::snprintf(name, sizeof name, "file_%06d.dat", written);
      f.name = name;
      // The size cycles below 5,000,000: file 200,000 gives 7,400,000 % 5,000,000 = 2,400,000.
      // Every 100th file also carries a 24-character description.
      f.size = uint64_t(written) * 37 % 5000000;
      f.time = 0x01D5000000000000ULL + uint64_t(written);
      if (written % 100 == 0) f.description = std::string(24, 'd');
      w.AddFile(f);
    }
  };
  for (int t = 0; t < kTopFolders; ++t) {
    qv::FolderSpec top;
    top.name = "top_" + std::to_string(t);
    w.BeginFolder(top);
    for (int s = 0; s < kSubFolders; ++s) {
      qv::FolderSpec sub;
      sub.name = "sub_" + std::to_string(s);
      w.BeginFolder(sub);
      // Only volume 0's top_0/sub_0 gets the big folder, which BM_ListFolder100k reaches as root →
      // first folder → first folder.
      const bool big = bigFiles && t == 0 && s == 0;
      addFiles(big ? bigFiles : perFolder);
      w.EndFolder();
    }
    w.EndFolder();
  }
  // The remainder of the integer division goes into the root's last folder.
  if (written < kFilesPerVolume) {
    qv::FolderSpec rest;
    rest.name = "rest";
    w.BeginFolder(rest);
    // Without this folder the volume would fall short of kFilesPerVolume, and BM_WalkVolumes would
    // report an error.
    addFiles(kFilesPerVolume - written);
    w.EndFolder();
  }
  return w.Build(start);
}

// The process id in the path keeps concurrent runs apart, and the destructor deletes the file.
struct Fixture {
  std::string path;
  CQuorvaneDoc doc;
  CCatalogueFile* file = nullptr;
  VolumeTable table;
  int64_t size = 0;

  Fixture() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_records_" + std::to_string(getpid()) +
           ".qvd";
    qv::CCatalogueWriter writer;
    for (int v = 0; v < kVolumes; ++v)
      writer.AddVolume([v](uint32_t start) { return BuildVolume(v, start); });
    // Every benchmark here depends on this catalogue, so a failed write or open stops the whole
    // program.
    if (!writer.WriteTo(path) || !doc.OnOpenDocument(path)) std::abort();
    file = doc.File();
    table = doc.Volumes();
    size = file->Size();
  }
  ~Fixture() { std::remove(path.c_str()); }
};

// Built on the first call, which each benchmark makes before its timed loop, so writing the
// catalogue is never timed.
Fixture& Catalogue() {
  static Fixture fixture;
  return fixture;
}

void BM_WalkVolumes(benchmark::State& state) {
  Fixture& f = Catalogue();
  // The store is reused across iterations, so only the first walk pays for filling it.
  CNodeTree store;
  uint64_t entries = 0;
  size_t heapPeak = 0;
  for (auto _ : state) {
    uint64_t files = 0, folders = 0;
    // mallinfo2().uordblks is the heap in use; taking it at each iteration's start leaves out what
    // the store already holds.
    const size_t base = mallinfo2().uordblks;
    const bool incomplete = WalkVolumes(
        f.table, store, 0, kVolumes - 1,
        [&](WalkStep& step) {
          if (step.file != nullptr) {
            if (++files % 10000 == 0) {
              const size_t used = mallinfo2().uordblks;
              // The used > base test keeps the unsigned subtraction from wrapping when the heap
              // has shrunk below base.
              if (used > base && used - base > heapPeak) heapPeak = used - base;
            }
          } else if (step.folder != nullptr) {
            ++folders;
          }
          return true;
        },
        0);
    // The walk must report itself complete and must count 4 × 250,000 = 1,000,000 files.
    if (incomplete || files != uint64_t(kVolumes) * kFilesPerVolume) state.SkipWithError("walk");
    entries += files + folders;
  }
  state.SetItemsProcessed(int64_t(entries));
  // Bytes are the catalogue's size per walk, which makes this figure comparable with
  // BM_SequentialRead.
  state.SetBytesProcessed(int64_t(state.iterations()) * f.size);
  state.counters["heap_peak_bytes"] = double(heapPeak);
}
BENCHMARK(BM_WalkVolumes)->Unit(benchmark::kMillisecond);

void BM_ListFolder100k(benchmark::State& state) {
  Fixture& f = Catalogue();
  CNodeTree tree;
  CVolumeRecord volume;
  // Also fills volume, which ReadFolderToList needs together with the folder node.
  CFolderNode* root = ReadVolumeFolders(f.table, 0, tree, TreeVariant::View, false, &volume);
  const CFolderNode* big = root ? root->FirstFolder()->FirstFolder() : nullptr;
  // The folder's recorded file count is checked before any timing, so a wrong fixture skips
  // instead of measuring a different listing.
  if (big == nullptr || big->m_fileCount != kBigFolderFiles) {
    state.SkipWithError("fixture");
    return;
  }
  for (auto _ : state) {
    FileRows rows;
    const ListTotals totals = ReadFolderToList(*f.file, volume, *big, {}, rows);
    if (totals.fileCount != kBigFolderFiles) state.SkipWithError("listing");
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kBigFolderFiles);
}
BENCHMARK(BM_ListFolder100k)->Unit(benchmark::kMillisecond);

void BM_SequentialRead(benchmark::State& state) {
  Fixture& f = Catalogue();
  std::vector<uint8_t> buffer(65536);
  for (auto _ : state) {
    // Rewinds to offset 0, then reads the whole file in 64 KiB pieces.
    f.file->Seek(0, 1);
    int64_t left = f.size;
    uint64_t sum = 0;
    while (left > 0) {
      const size_t n = size_t(std::min<int64_t>(left, int64_t(buffer.size())));
      if (!f.file->Read(buffer.data(), 1, n)) break;
      // The last byte of each read is added to the sum so the reads can't be optimized away. A
      // failed read ends the pass early.
      sum += buffer[n - 1];
      left -= int64_t(n);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * f.size);
}
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond);

}  // namespace

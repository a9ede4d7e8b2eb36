// Decoding stored contents made of lh5 chunks, against Debian's `lhasa` printing the
// same data from an .lzh archive. The data: the mixed70000 fixture stream (made by
// jlha) repeated 750 times, 52.5 MB in all; each repetition is one chunk here and
// one archive member for lhasa. Peak memory (VmHWM, reset before each run) is
// reported for a tenth of the data and for all of it.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/Chunked.h"
#include "catwriter/ChunkWriter.h"

namespace {

// Copy 75 (i = 74) marks where the first tenth of the chunked contents ends.
constexpr int kCopies = 750;

struct Data {
  std::string dir;
  std::string archive;
  std::string contents;
  int64_t contentsSize[2] = {0, 0};  // region end for a tenth and for all of it
  uint64_t unpacked = 0;
  // ok stays false unless the fixture file parses and both output files are written; every
  // benchmark skips in that case.
  bool ok = false;
};

// A missing file yields an empty vector, which Prepare then rejects by its length check.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// Built once, on the first benchmark's call. mkdir's failure is ignored, so a directory left by an
// earlier run is reused.
const Data& Prepare() {
  static Data data = [] {
    Data d;
    const char* tmp = std::getenv("TMPDIR");
    d.dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvbench-contents";
    mkdir(d.dir.c_str(), 0700);
    std::vector<uint8_t> lzh = ReadAll(QV_TEST_DATA_DIR "/lh5/mixed70000.lzh");
    // Checked before any header byte is read, so a short or unexpected file leaves d.ok false.
    if (lzh.size() < 22 || lzh[20] != 2) return d;
    // Little-endian fields: a 16-bit header length from bytes 0–1, then 32-bit packed and unpacked
    // sizes at offsets 7 and 11.
    size_t header = size_t(lzh[0]) | size_t(lzh[1]) << 8;
    auto u32 = [&](size_t at) {
      return uint32_t(lzh[at]) | uint32_t(lzh[at + 1]) << 8 | uint32_t(lzh[at + 2]) << 16 |
             uint32_t(lzh[at + 3]) << 24;
    };
    uint32_t packed = u32(7), unpacked = u32(11);
    // member is the header plus its packed bytes, and stream is the packed bytes alone; each copy
    // adds member to the archive and stream as one chunk.
    std::vector<uint8_t> member(lzh.begin(), lzh.begin() + long(header + packed));
    std::vector<uint8_t> stream(member.begin() + long(header), member.end());
    std::vector<uint8_t> archive;
    qv::ChunkWriter chunks;
    for (int i = 0; i < kCopies; ++i) {
      archive.insert(archive.end(), member.begin(), member.end());
      chunks.Compressed(stream, unpacked);
      if (i == kCopies / 10 - 1) d.contentsSize[0] = int64_t(chunks.Bytes().size());
    }
    archive.push_back(0);
    d.contentsSize[1] = int64_t(chunks.Bytes().size());
    // The total expected output is the member's unpacked size × 750.
    d.unpacked = uint64_t(unpacked) * kCopies;
    d.archive = d.dir + "/big.lzh";
    d.contents = d.dir + "/contents.bin";
    d.ok = WriteAll(d.archive, archive) && WriteAll(d.contents, chunks.Bytes());
    return d;
  }();
  return data;
}

// On Linux, writing 5 to clear_refs resets VmHWM, so each run's peak starts from the current
// resident size.
void ResetPeak() {
  if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
    fputs("5", f);
    fclose(f);
  }
}

// Returns VmHWM in kB, or 0 if the line is absent.
double PeakKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6);
  return 0;
}

void BM_CopyChunked(benchmark::State& state) {
  const Data& d = Prepare();
  if (!d.ok) return state.SkipWithError("fixture not prepared");
  // Argument 0 decodes up to the tenth mark and 1 decodes everything; bytes matches that choice.
  int64_t end = d.contentsSize[state.range(0)];
  uint64_t bytes = state.range(0) ? d.unpacked : d.unpacked / 10;
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    CCatalogueFile source, target;
    if (!source.Open(d.contents, 4) || !target.Open(d.dir + "/out.bin", 2))
      return state.SkipWithError("open failed");
    if (!CopyChunked(source, 0, end, target)) return state.SkipWithError("decode failed");
    target.Close();
    // The counter keeps the largest peak seen over all iterations.
    peak = std::max(peak, PeakKiB());
  }
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
  state.counters["peak_KiB"] = peak;
}
BENCHMARK(BM_CopyChunked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LhasaPrint(benchmark::State& state) {
  const Data& d = Prepare();
  if (!d.ok) return state.SkipWithError("fixture not prepared");
  // lhasa's output goes to a file so that its size can be checked against the expected total after
  // the loop.
  std::string command = "lhasa pq '" + d.archive + "' > '" + d.dir + "/lhasa.out'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) return state.SkipWithError("lhasa failed");
  }
  struct stat st {};
  stat((d.dir + "/lhasa.out").c_str(), &st);
  if (uint64_t(st.st_size) != d.unpacked) state.SkipWithError("lhasa printed other data");
  state.SetBytesProcessed(int64_t(d.unpacked) * state.iterations());
}
BENCHMARK(BM_LhasaPrint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

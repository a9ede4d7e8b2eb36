/*
 * Exercises three readers of a chunked region on regions that ChunkWriter builds from stored and
 * LH5-compressed chunks: CopyChunked into another file, ScanChunked through a callback and
 * ReadChunked into a buffer. RegionFile puts each region after junk bytes, sets the file base so
 * the region starts at position 0, and puts more junk after it to catch over-reads. Cases cover
 * the 8192-byte piece size, output limits, real encoder streams, regions mixing chunk kinds,
 * damaged regions, empty and reversed ranges, and retries after a failed write.
 */
#include "catalogue/Chunked.h"

#include <gtest/gtest.h>

#include <numeric>

#include "CatalogueTestUtil.h"
#include "ContentsTestUtil.h"
#include "catwriter/ChunkWriter.h"

namespace {

using qv::ChunkWriter;

// Bytes that do not repeat with a short period, so a misplaced piece shows: i = 7 gives 7*13 + 1 =
// 92.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 13 + i / 7);
  return v;
}

// A file holding `prefix` junk bytes and then `region`; the accessor's base is set
// to the prefix so that the region starts at catalogue position 0.
struct RegionFile {
  qvtest::ScopedFolder dir;
  CCatalogueFile file;
  int64_t to = 0;

  // The base is the prefix length, so position 0 is the first region byte and to is the region's
  // end in those positions.
  RegionFile(const std::vector<uint8_t>& region, int32_t prefix = 0) {
    std::vector<uint8_t> bytes(size_t(prefix), 0xEE);
    bytes.insert(bytes.end(), region.begin(), region.end());
    bytes.insert(bytes.end(), 32, 0xCC);  // what follows the region must not be read
    file.SetBase(prefix);
    EXPECT_TRUE(file.Open(dir.Write("region.bin", bytes), 4));
    to = int64_t(region.size());
  }
  // The target is closed before it is read back; ok receives the copy's result apart from the
  // bytes.
  std::vector<uint8_t> Copy(bool* ok) {
    CCatalogueFile target;
    EXPECT_TRUE(target.Open(dir.File("out.bin"), 2));
    *ok = CopyChunked(file, 0, to, target);
    target.Close();
    return dir.Read(dir.File("out.bin"));
  }
};

struct Scan {
  std::vector<size_t> pieces;
  std::vector<uint8_t> bytes;
  size_t stopAfter = SIZE_MAX;
  // Receives each piece with the Scan as its context; returning false once stopAfter pieces are
  // taken ends the scan.
  static bool Take(size_t length, const uint8_t* buffer, void* self) {
    auto* s = static_cast<Scan*>(self);
    s->pieces.push_back(length);
    s->bytes.insert(s->bytes.end(), buffer, buffer + length);
    return s->pieces.size() < s->stopAfter;
  }
};

TEST(Chunked, StoredChunkMovesInPiecesOf8192) {
  std::vector<uint8_t> data = Pattern(20000);
  RegionFile r(ChunkWriter().Stored(data).Take(), 7);
  bool ok = false;
  EXPECT_EQ(r.Copy(&ok), data);
  EXPECT_TRUE(ok);

  Scan scan;
  std::vector<uint8_t> buffer(kChunkPiece);
  EXPECT_TRUE(ScanChunked(r.file, 0, r.to, buffer.data(), &Scan::Take, &scan));
  // 20000 bytes give two full pieces of 8192 and a rest of 20000 - 16384 = 3616.
  EXPECT_EQ(scan.pieces, (std::vector<size_t>{8192, 8192, 3616}));
  EXPECT_EQ(scan.bytes, data);

  std::vector<uint8_t> out(30000, 0xAB);
  size_t produced = 0;
  // ReadChunked stops at the limit: exactly 12345 bytes are produced and the sentinel byte after
  // them is untouched.
  ASSERT_TRUE(ReadChunked(r.file, 0, r.to, 12345, out.data(), &produced));
  EXPECT_EQ(produced, 12345u);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 12345, out.begin()));
  EXPECT_EQ(out[12345], 0xAB);  // nothing past the limit
}

// Streams made by jlha: small, longer than one piece (the dictionary carries across
// pieces), and several Huffman blocks with an incompressible tail.
class ChunkedLh5 : public ::testing::TestWithParam<const char*> {};

TEST_P(ChunkedLh5, DecodesRealEncoderStreams) {
  std::string name = GetParam();
  qvtest::Lh5Stream lh5 = qvtest::Lh5FromArchive("lh5/" + name + ".lzh");
  // The plain data of the mixed70000 fixture is binary; the others are text.
  std::vector<uint8_t> plain = qvtest::ReadData("lh5/" + std::string(GetParam()) +
                                                (name == "mixed70000" ? ".bin" : ".txt"));
  ASSERT_EQ(lh5.unpacked, plain.size());
  RegionFile r(ChunkWriter().Compressed(lh5.packed, lh5.unpacked).Take(), 3);

  bool ok = false;
  EXPECT_EQ(r.Copy(&ok), plain);
  EXPECT_TRUE(ok);

  // A buffer larger than the data yields only what the stream holds, and a limit of half plus one
  // yields exactly that many bytes, so decoding can stop mid-stream.
  std::vector<uint8_t> all(plain.size() + 10, 0);
  size_t produced = 0;
  ASSERT_TRUE(ReadChunked(r.file, 0, r.to, all.size(), all.data(), &produced));
  EXPECT_EQ(produced, plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), all.begin()));

  size_t cut = plain.size() / 2 + 1;
  std::vector<uint8_t> part(cut);
  ASSERT_TRUE(ReadChunked(r.file, 0, r.to, cut, part.data(), &produced));
  EXPECT_EQ(produced, cut);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), plain.begin()));

  Scan scan;
  std::vector<uint8_t> buffer(kChunkPiece);
  EXPECT_TRUE(ScanChunked(r.file, 0, r.to, buffer.data(), &Scan::Take, &scan));
  EXPECT_EQ(scan.bytes, plain);
  for (size_t piece : scan.pieces) EXPECT_LE(piece, kChunkPiece);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ChunkedLh5,
                         ::testing::Values("small", "text20000", "mixed70000"));

// Each compressed chunk starts a new stream, so the second one decodes correctly after the first
// and a stored chunk; the trailing empty stored chunk adds nothing.
TEST(Chunked, RegionOfMixedChunksDecodesEachStreamAfresh) {
  qvtest::Lh5Stream a = qvtest::Lh5FromArchive("lh5/small.lzh");
  qvtest::Lh5Stream b = qvtest::Lh5FromArchive("lh5/text20000.lzh");
  std::vector<uint8_t> stored = Pattern(100);
  ChunkWriter w;
  w.Compressed(a.packed, a.unpacked).Stored(stored).Compressed(b.packed, b.unpacked).Stored({});
  RegionFile r(w.Take());
  std::vector<uint8_t> expect = qvtest::ReadData("lh5/small.txt");
  expect.insert(expect.end(), stored.begin(), stored.end());
  std::vector<uint8_t> text = qvtest::ReadData("lh5/text20000.txt");
  expect.insert(expect.end(), text.begin(), text.end());
  bool ok = false;
  EXPECT_EQ(r.Copy(&ok), expect);
  EXPECT_TRUE(ok);
  // A scan stopped by its callback succeeds.
  Scan scan;
  // The callback refuses after 2 pieces, yet ScanChunked still returns true.
  scan.stopAfter = 2;
  std::vector<uint8_t> buffer(kChunkPiece);
  EXPECT_TRUE(ScanChunked(r.file, 0, r.to, buffer.data(), &Scan::Take, &scan));
  EXPECT_EQ(scan.pieces.size(), 2u);
}

TEST(Chunked, DamagedRegionsAreRefused) {
  qvtest::Lh5Stream small = qvtest::Lh5FromArchive("lh5/small.lzh");
  std::vector<uint8_t> halfPacked(small.packed.begin(), small.packed.begin() + 100);
  struct Case {
    const char* what;
    std::vector<uint8_t> region;
    bool scanOk;  // the scan does not count what a compressed chunk yields
  } cases[] = {
      {"stored chunk longer than the region", ChunkWriter().Raw(0, 50, 0, Pattern(40)).Take(),
       false},
      {"packed length past the region", ChunkWriter().Raw(1, 600, 500, small.packed).Take(),
       false},
      {"a few bytes after the last chunk",
       [] { auto v = ChunkWriter().Stored(Pattern(10)).Take(); v.resize(v.size() + 5); return v; }(),
       false},
      {"unpacked length beyond what the stream yields",
       ChunkWriter().Compressed(small.packed, small.unpacked + 100).Take(), true},
      {"truncated stream", ChunkWriter().Raw(1, small.unpacked, 100, halfPacked).Take(), true},
  };
  // Copy and read fail in every case. The scan fails only where the chunk framing itself is wrong,
  // since it does not check the decoded length.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegionFile r(c.region);
    // ok starts true so that the test sees Copy write false.
    bool ok = true;
    r.Copy(&ok);
    EXPECT_FALSE(ok);
    std::vector<uint8_t> out(10000);
    EXPECT_FALSE(ReadChunked(r.file, 0, r.to, out.size(), out.data()));
    std::vector<uint8_t> buffer(kChunkPiece);
    Scan scan;
    EXPECT_EQ(ScanChunked(r.file, 0, r.to, buffer.data(), &Scan::Take, &scan), c.scanOk);
  }
}

// An empty range copies nothing and succeeds; a reversed range fails in all three readers and
// writes nothing.
TEST(Chunked, EmptyAndReversedRegions) {
  RegionFile r(ChunkWriter().Stored(Pattern(10)).Take());
  bool ok = false;
  CCatalogueFile target;
  ASSERT_TRUE(target.Open(r.dir.File("out.bin"), 2));
  EXPECT_TRUE(CopyChunked(r.file, 5, 5, target));
  EXPECT_FALSE(CopyChunked(r.file, 5, 4, target));
  target.Close();
  EXPECT_TRUE(r.dir.Read(r.dir.File("out.bin")).empty());
  uint8_t byte = 0;
  EXPECT_FALSE(ReadChunked(r.file, 5, 4, 1, &byte));
  std::vector<uint8_t> buffer(kChunkPiece);
  // A null context is passed, so the callback must not run for a reversed range.
  EXPECT_FALSE(ScanChunked(r.file, 5, 4, buffer.data(), &Scan::Take, nullptr));
  (void)ok;
}

// Every write to /dev/full fails with no space left. The callback answers true twice and false the
// third time, so it is asked 3 times before the copy fails.
TEST(Chunked, FailedWriteAsksRetryAndRewritesThePiece) {
  RegionFile r(ChunkWriter().Stored(Pattern(100)).Take());
  CCatalogueFile full;
  ASSERT_TRUE(full.Open("/dev/full", 2));
  int asked = 0;
  EXPECT_FALSE(CopyChunked(r.file, 0, r.to, full, [&] { return ++asked < 3; }));
  EXPECT_EQ(asked, 3);  // two retries, then the user cancels
  asked = 0;
  // With no callback the first failed write ends the copy.
  EXPECT_FALSE(CopyChunked(r.file, 0, r.to, full));  // without a callback: no retry
}

}  // namespace

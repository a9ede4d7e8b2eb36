/*
 * Tests CCatalogueFile, a stream with a base offset, little-endian readers and counted strings,
 * and the CopyRange and CopyWholeFile helpers. Mode 4 opens for reading and mode 2 creates for
 * writing. Seeks from the start and Tell count from the base, while seeks from the end count from
 * the physical end. CopyRange copies in 32768-byte chunks, reports progress after each and asks a
 * retry callback when a write fails.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <numeric>

#include "CatalogueTestUtil.h"
#include "catalogue/CCatalogueFile.h"
#include "catwriter/ByteWriter.h"

namespace {

// Bytes vary from one position to the next, so a read from a wrong offset shows.
std::vector<uint8_t> Ramp(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 7 + i / 251);
  return v;
}

TEST(CatalogueFile, OpenModes) {
  qvtest::ScopedFolder dir;
  std::string path = dir.Write("a.qvd", Ramp(10));
  CCatalogueFile f;
  // Modes 0, 6 and -1 are refused, and a failed open leaves the stream closed, where Seek fails
  // and Close returns 0.
  for (int bad : {0, 6, -1}) EXPECT_FALSE(f.Open(path, bad)) << bad;
  EXPECT_FALSE(f.Open(dir.File("missing.qvd"), 4));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.Seek(0, 1));
  EXPECT_EQ(f.Close(), 0);
  ASSERT_TRUE(f.Open(path, 4));
  EXPECT_FALSE(f.Write("x", 1, 1));  // read-only stream
  ASSERT_TRUE(f.Open(dir.File("new.bin"), 2));
  // Write takes an item size and a count: two bytes three times gives ababab.
  EXPECT_TRUE(f.Write("ab", 2, 3));  // the same item three times
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(f.Close(), 0);
  auto bytes = dir.Read(dir.File("new.bin"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ababab");
}

TEST(CatalogueFile, BaseAppliesToStartOriginOnly) {
  qvtest::ScopedFolder dir;
  auto data = Ramp(100);
  std::string path = dir.Write("a.exe", data);
  CCatalogueFile f;
  f.SetBase(30);
  ASSERT_TRUE(f.Open(path, 4));  // opening keeps the base and seeks to it
  EXPECT_EQ(f.Base(), 30);
  EXPECT_EQ(f.Tell(), 0);
  uint8_t b = 0;
  ASSERT_TRUE(f.ReadU8(&b));
  EXPECT_EQ(b, data[30]);
  ASSERT_TRUE(f.Seek(5, 1));
  ASSERT_TRUE(f.ReadU8(&b));
  EXPECT_EQ(b, data[35]);
  ASSERT_TRUE(f.Seek(4, 0));
  EXPECT_EQ(f.Tell(), 10);
  ASSERT_TRUE(f.Seek(-16, 2));  // from the physical end, base not applied
  // The end seek lands on physical byte 84, which Tell reports as 84 - 30 = 54.
  EXPECT_EQ(f.Tell(), 100 - 16 - 30);
  ASSERT_TRUE(f.ReadU8(&b));
  EXPECT_EQ(b, data[84]);
  ASSERT_TRUE(f.Seek(7, 1));
  // Size is the physical length minus the base: 100 - 30.
  EXPECT_EQ(f.Size(), 70);
  EXPECT_EQ(f.Tell(), 7);  // Size() restores the position
  EXPECT_FALSE(f.Seek(-31, 1));  // before the physical start
}

TEST(CatalogueFile, LittleEndianAndShortReads) {
  qvtest::ScopedFolder dir;
  qv::ByteWriter w;
  w.U16(0x1234).U32(0xA1B2C3D4).U64(0x0102030405060708ULL).U8(9);
  std::string path = dir.Write("a.qvd", w.Bytes());
  CCatalogueFile f;
  ASSERT_TRUE(f.Open(path, 4));
  uint16_t v16 = 0;
  uint32_t v32 = 0;
  uint64_t v64 = 0;
  ASSERT_TRUE(f.ReadU16(&v16) && f.ReadU32(&v32) && f.ReadU64(&v64));
  EXPECT_EQ(v16, 0x1234);
  EXPECT_EQ(v32, 0xA1B2C3D4u);
  EXPECT_EQ(v64, 0x0102030405060708ULL);
  EXPECT_FALSE(f.ReadU32(&v32));  // one byte left
  uint8_t two[2];
  ASSERT_TRUE(f.Seek(-1, 2));
  // Two 1-byte items with only one byte left fail rather than give a short read.
  EXPECT_FALSE(f.Read(two, 1, 2));
}

// ReadCounted reads a 2-byte little-endian length and that many bytes, leaving the position after
// them. On a short read it fails and empties the text, replacing its prior value.
TEST(CatalogueFile, ReadCountedTable) {
  const struct {
    const char* name;
    std::vector<uint8_t> stored;
    bool ok;
    std::string text;
    int64_t endPos;
  } cases[] = {
      {"empty occupies two bytes", {0, 0, 'x'}, true, "", 2},
      {"text", {3, 0, 'a', 'b', 'c', 'z'}, true, "abc", 5},
      {"truncated text", {5, 0, 'a', 'b'}, false, "", -1},
      {"truncated length", {5}, false, "", -1},
      {"embedded zero kept", {3, 0, 'a', 0, 'c'}, true, std::string("a\0c", 3), 5},
  };
  qvtest::ScopedFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCatalogueFile f;
    ASSERT_TRUE(f.Open(dir.Write("s.bin", c.stored), 4));
    std::string text = "stale";
    EXPECT_EQ(f.ReadCounted(&text), c.ok);
    EXPECT_EQ(text, c.text);
    if (c.endPos >= 0) {
      EXPECT_EQ(f.Tell(), c.endPos);
    }
  }
}

TEST(CopyRange, BoundsAndChunks) {
  qvtest::ScopedFolder dir;
  auto data = Ramp(70000);
  CCatalogueFile src;
  CCatalogueFile dst;
  ASSERT_TRUE(src.Open(dir.Write("src.qvd", data), 4));
  ASSERT_TRUE(dst.Open(dir.File("dst.qvd"), 2));
  // A range that ends before it begins fails; an empty range succeeds without a progress call but
  // still seeks the source to its start.
  EXPECT_FALSE(CopyRange(src, 10, 9, dst));
  int calls = 0;
  EXPECT_TRUE(CopyRange(src, 5, 5, dst, {}, [&](uint64_t, uint64_t) { ++calls; }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(src.Tell(), 5);  // the source was still positioned
  EXPECT_EQ(dst.Tell(), 0);

  std::vector<std::pair<uint64_t, uint64_t>> steps;
  ASSERT_TRUE(CopyRange(src, 100, 70000, dst, {},
                        [&](uint64_t done, uint64_t total) { steps.push_back({done, total}); }));
  dst.Close();
  // 69900 bytes in 32768-byte chunks: progress after 32768, 65536 and the last 4364.
  std::vector<std::pair<uint64_t, uint64_t>> want = {
      {32768, 69900}, {65536, 69900}, {69900, 69900}};
  EXPECT_EQ(steps, want);
  EXPECT_EQ(dir.Read(dir.File("dst.qvd")), std::vector<uint8_t>(data.begin() + 100, data.end()));
  EXPECT_FALSE(CopyRange(src, 0, 70001, dst));  // past the end of the source
}

TEST(CopyRange, FailedWriteAsksRetryUntilItGivesUp) {
  qvtest::ScopedFolder dir;
  CCatalogueFile src;
  CCatalogueFile full;
  ASSERT_TRUE(src.Open(dir.Write("src.qvd", Ramp(5000)), 4));
  // /dev/full fails every write; the callback is asked after each failure until it returns false,
  // here on its third call.
  if (!full.Open("/dev/full", 2)) GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(CopyRange(src, 0, 5000, full));  // no callback: fails at once
  int asked = 0;
  EXPECT_FALSE(CopyRange(src, 0, 5000, full, [&] { return ++asked < 3; }));
  EXPECT_EQ(asked, 3);
}

// The second chunk fails against a file size limit; the retry callback lifts the
// limit and the chunk is written again at its own position.
TEST(CopyRange, RetryRewritesTheChunkInPlace) {
  qvtest::ScopedFolder dir;
  auto data = Ramp(70000);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Needs a hard limit above the copy's 70000 bytes, so the saved limit can be restored.
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 70000) GTEST_SKIP();
  std::string src = dir.Write("src.qvd", data);
  CCatalogueFile in;
  CCatalogueFile out;
  ASSERT_TRUE(in.Open(src, 4));
  ASSERT_TRUE(out.Open(dir.File("dst.qvd"), 2));
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
  // process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // 40000 lets the first 32768-byte chunk through and stops the second, which would end at 65536.
  small.rlim_cur = 40000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int asked = 0;
  bool ok = CopyRange(in, 0, 70000, out, [&] {
    ++asked;
    return setrlimit(RLIMIT_FSIZE, &saved) == 0;
  });
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(ok);
  EXPECT_EQ(asked, 1);
  out.Close();
  EXPECT_EQ(dir.Read(dir.File("dst.qvd")), data);
}

TEST(CopyWholeFile, CopiesFromTheBaseAndFailsOnMissingFiles) {
  qvtest::ScopedFolder dir;
  auto data = Ramp(1234);
  std::string src = dir.Write("src.qvd", data);
  EXPECT_TRUE(CopyWholeFile(src, dir.File("copy.qvd")));
  EXPECT_EQ(dir.Read(dir.File("copy.qvd")), data);
  EXPECT_FALSE(CopyWholeFile(dir.File("missing"), dir.File("c2.qvd")));
  EXPECT_FALSE(CopyWholeFile(src, dir.File("no/such/folder/c.qvd")));
}

}  // namespace

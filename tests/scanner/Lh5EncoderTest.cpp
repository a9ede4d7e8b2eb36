// The lh5 encoder against the catalogue's reader (liblhasa): round trips over inputs
// at the edges of the dictionary, the match lengths and the Huffman blocks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../catalogue/CatalogueTestUtil.h"
#include "../catalogue/ContentsTestUtil.h"
#include "catalogue/Chunked.h"
#include "catwriter/ChunkWriter.h"
#include "scanner/Lh5Encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Same(size_t n, uint8_t b = 'x') { return Bytes(n, b); }

Bytes Random(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

// `n` bytes repeating a random pattern of `period` bytes: matches exactly `period` back.
Bytes Periodic(size_t n, size_t period) {
  Bytes pattern = Random(period, uint32_t(period));
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = pattern[i % period];
  return b;
}

// Byte k with chance 2^-(k+1): very uneven literal frequencies, deep Huffman trees.
Bytes Skewed(size_t n) {
  std::mt19937 rng(7);
  Bytes b(n);
  for (auto& c : b) c = uint8_t(__builtin_ctz(rng() | 0x80000000u));
  return b;
}

Bytes Text(size_t lines) {
  std::string s;
  for (size_t i = 1; i <= lines; ++i) s += "line " + std::to_string(i * 7919 % 10007) + "\r\n";
  return Bytes(s.begin(), s.end());
}

// Decodes a compressed chunk of `packed` through the catalogue's chunk reader.
Bytes ReadBack(const Bytes& packed, size_t size) {
  qvtest::ScopedFolder dir;
  const Bytes region = qv::ChunkWriter().Compressed(packed, uint32_t(size)).Take();
  CCatalogueFile file;
  EXPECT_TRUE(file.Open(dir.Write("chunk.bin", region), 4));
  Bytes out(size + 1, 0xAB);
  size_t produced = 0;
  EXPECT_TRUE(ReadChunked(file, 0, int64_t(region.size()), size + 1, out.data(), &produced));
  out.resize(produced);
  return out;
}

// `packed` as the one member "f" of a level-0 .lzh archive, as the lha archiver reads it.
Bytes Archive(const Bytes& packed, const Bytes& original) {
  uint16_t crc = 0;
  for (uint8_t b : original) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = uint16_t(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
  }
  auto le32 = [](Bytes& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
  };
  Bytes h = {'-', 'l', 'h', '5', '-'};
  le32(h, uint32_t(packed.size()));
  le32(h, uint32_t(original.size()));
  le32(h, 0x21 << 16);                   // 1980-01-01, midnight
  h.insert(h.end(), {0x20, 0, 1, 'f'});  // attribute, level 0, the name
  h.insert(h.end(), {uint8_t(crc), uint8_t(crc >> 8)});
  uint8_t sum = 0;
  for (uint8_t b : h) sum = uint8_t(sum + b);
  Bytes a = {uint8_t(h.size()), sum};
  a.insert(a.end(), h.begin(), h.end());
  a.insert(a.end(), packed.begin(), packed.end());
  a.push_back(0);
  return a;
}

struct Case {
  const char* name;
  Bytes data;
  bool packs;  // whether the stream comes out shorter than the data
};

TEST(Lh5Encoder, RoundTripsThroughTheReader) {
  const Case cases[] = {
      {"empty", {}, false},
      {"one byte", Same(1), false},
      {"three bytes", Same(3), false},
      {"one byte 64 KB", Same(65536), true},
      {"one byte, longest match + 1", Same(258), true},
      {"random 64 KB", Random(65536, 1), false},
      {"random 100 KB, several blocks", Random(100000, 2), false},
      {"text", Text(3000), true},
      {"text fixture", qvtest::ReadData("lh5/text20000.txt"), true},
      {"skewed", Skewed(65536), true},
      {"period just inside the dictionary", Periodic(40000, 8191), true},
      {"period of the dictionary", Periodic(40000, 8192), false},
      {"period past the dictionary", Periodic(40000, 8193), false},
      {"window edge - 1", Text(8191 / 10), true},
      {"two blocks of symbols", Periodic(32768 * 3 + 5, 2), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto packed = qv::PackLh5(c.data.data(), c.data.size());
    ASSERT_EQ(packed.has_value(), c.packs);
    if (!packed) continue;
    EXPECT_LT(packed->size(), c.data.size());
    EXPECT_TRUE(qv::Lh5DecodesTo(*packed, c.data.data(), c.data.size()));
    EXPECT_EQ(ReadBack(*packed, c.data.size()), c.data);
  }
}

TEST(Lh5Encoder, TheArchiverExtractsOurStreams) {
  for (const Bytes& data : {Text(3000), Same(65536), Periodic(32768 * 3 + 5, 2), Skewed(65536)}) {
    const auto packed = qv::PackLh5(data.data(), data.size());
    ASSERT_TRUE(packed.has_value());
    qvtest::ScopedFolder dir;
    const std::string lzh = dir.Write("a.lzh", Archive(*packed, data));
    // The archiver checks the member's CRC when it tests and extracts.
    EXPECT_EQ(std::system(("cd '" + dir.Path() + "' && lha tq a.lzh && lha xq a.lzh").c_str()), 0);
    EXPECT_EQ(dir.Read(dir.File("f")), data);
  }
}

TEST(Lh5Encoder, TextPacksLikeAnArchiver) {
  // The fixture's real lh5 stream, made by an LHA archiver, is the yardstick.
  const Bytes text = qvtest::ReadData("lh5/text20000.txt");
  const auto packed = qv::PackLh5(text.data(), text.size());
  ASSERT_TRUE(packed.has_value());
  EXPECT_LE(packed->size(), qvtest::Lh5FromArchive("lh5/text20000.lzh").packed.size() * 11 / 10);
}

TEST(Lh5Encoder, CheckRefusesStreamsThatDoNotDecodeToTheData) {
  const Bytes text = Text(500);
  const auto packed = qv::PackLh5(text.data(), text.size());
  ASSERT_TRUE(packed.has_value());
  Bytes damaged = *packed;
  damaged[damaged.size() / 2] ^= 0x10;
  EXPECT_FALSE(qv::Lh5DecodesTo(damaged, text.data(), text.size()));
  Bytes other = text;
  other.back() ^= 1;
  EXPECT_FALSE(qv::Lh5DecodesTo(*packed, other.data(), other.size()));
  EXPECT_FALSE(
      qv::Lh5DecodesTo(Bytes(packed->begin(), packed->begin() + 10), text.data(), text.size()));
}

}  // namespace

namespace {

// Kraft sum in units of 2^-16: exactly 1 << 16 for a complete prefix code.
uint32_t KraftSum(const uint8_t* length, int n) {
  uint32_t sum = 0;
  for (int i = 0; i < n; ++i)
    if (length[i]) sum += 1u << (16 - length[i]);
  return sum;
}

TEST(Lh5Encoder, CodeLengthsStayWithinSixteenBitsAndComplete) {
  // Fibonacci frequencies make the deepest Huffman trees: 25 symbols would need 24 bits.
  uint32_t fib[25] = {1, 1};
  for (int i = 2; i < 25; ++i) fib[i] = fib[i - 1] + fib[i - 2];
  uint32_t spread[510] = {};
  for (int i = 0; i < 510; i += 3) spread[i] = uint32_t(1 + i * i);
  const uint32_t two[2] = {5, 0};
  struct {
    const char* name;
    const uint32_t* freq;
    int n;
    int used;
  } cases[] = {{"fibonacci", fib, 25, 25}, {"spread", spread, 510, 170}, {"one used", two, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t length[510] = {};
    ASSERT_EQ(qv::Lh5CodeLengths(c.freq, c.n, length), c.used);
    if (c.used < 2) {
      EXPECT_EQ(KraftSum(length, c.n), 0u);
      continue;
    }
    for (int i = 0; i < c.n; ++i) {
      EXPECT_LE(length[i], 16) << i;
      EXPECT_EQ(length[i] == 0, c.freq[i] == 0) << i;
    }
    EXPECT_EQ(KraftSum(length, c.n), 1u << 16);
  }
}

}  // namespace

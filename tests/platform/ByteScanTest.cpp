#include <gtest/gtest.h>

#include <string>

#include "platform/ByteScan.h"

namespace qv {
namespace {

size_t FindEitherByteSlowly(std::string_view text, size_t from, char a, char b) {
  for (size_t i = from; i < text.size(); ++i)
    if (text[i] == a || text[i] == b) return i;
  return std::string_view::npos;
}

// Every length into the third word of sixteen bytes, every start, the bytes sought at
// every place alone and in pairs, beside bytes that differ from them in one bit (0x58 "X"
// / 0x78 "x", and the high and zero bytes that carries would confuse).
TEST(ByteScanTest, FindEitherByteAgreesWithAByteLoop) {
  const char fillers[] = {'a', '\0', char(0x80), char(0xFF), 'y', 'Y', char(0xD8)};
  for (char filler : fillers) {
    for (size_t n = 0; n <= 35; ++n) {
      for (size_t first = 0; first <= n; ++first) {
        for (size_t second = first; second <= n; ++second) {
          std::string text(n, filler);
          if (first < n) text[first] = 'x';
          if (second < n && second != first) text[second] = 'X';
          for (size_t from = 0; from <= n; ++from) {
            ASSERT_EQ(FindEitherByte(text, from, 'x', 'X'),
                      FindEitherByteSlowly(text, from, 'x', 'X'))
                << int(filler) << " n=" << n << " x@" << first << " X@" << second << " from "
                << from;
            ASSERT_EQ(FindEitherByte(text, from, 'X', 'X'),
                      FindEitherByteSlowly(text, from, 'X', 'X'));
          }
        }
      }
    }
  }
  // The zero byte and the high bytes are sought like any other.
  const std::string bytes("ab\0\x80\xFFzzzzzzzzz\x7F", 15);
  EXPECT_EQ(FindEitherByte(bytes, 0, '\0', '\0'), 2u);
  EXPECT_EQ(FindEitherByte(bytes, 3, char(0xFF), char(0x80)), 3u);
  EXPECT_EQ(FindEitherByte(bytes, 5, char(0x7F), char(0x7F)), 14u);
}

// Every length into the third word, one low byte at every place (first word, whole
// words, the last word that overlaps the one before), among bytes at and above the limit.
TEST(ByteScanTest, AnyByteBelowFindsALowByteAnywhere) {
  for (size_t n = 0; n <= 19; ++n) {
    for (const char filler : {char(14), 'a', char(0x80), char(0xFF)}) {
      const std::string plain(n, filler);
      EXPECT_FALSE(AnyByteBelow(plain, 14)) << n << " " << int(filler);
      for (size_t at = 0; at < n; ++at) {
        for (const char low : {'\0', '\t', char(13)}) {
          std::string text = plain;
          text[at] = low;
          EXPECT_TRUE(AnyByteBelow(text, 14)) << n << " " << at << " " << int(low);
          EXPECT_EQ(AnyByteBelow(text, 1), low == '\0') << n << " " << at;
        }
      }
    }
  }
}

TEST(ByteScanTest, WordTests) {
  EXPECT_EQ(NonZeroBytes(0x0001FF0080000100ULL), 0x0080800080008000ULL);
  EXPECT_TRUE(HasByteBelow(0x4141414141410D41ULL, 14));
  EXPECT_FALSE(HasByteBelow(0x41414141414141FFULL, 14));
  EXPECT_FALSE(HasByteBelow(0x0E0E0E0E0E0E0E0EULL, 14));
}

}  // namespace
}  // namespace qv

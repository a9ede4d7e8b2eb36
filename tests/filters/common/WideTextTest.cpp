#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters/common/WideText.h"
#include "platform/CodePage.h"

namespace {

using qv::filter::IsValidUtf8;
using qv::filter::Utf16ToAnsi;
using qv::filter::Utf8ToAnsiText;

std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  return std::vector<uint8_t>(list.begin(), list.end());
}

TEST(WideText, Utf16BothOrdersWithReplacement) {
  qv::SetCodePage(1250);
  struct Case {
    std::vector<uint8_t> bytes;
    bool bigEndian;
    char replacement;
    std::string expected;
  };
  const Case cases[] = {
      {Bytes({'K', 0, 0x0D, 0x01, 'a', 0}), false, '?',
       "K\xE8"
       "a"},  // č in 1250
      {Bytes({0, 'K', 0x01, 0x0D, 0, 'a'}), true, '?',
       "K\xE8"
       "a"},
      {Bytes({0x2D, 0x4E, 'x', 0}), false, '-', "-x"},              // U+4E2D not in 1250
      {Bytes({'?', 0, 0x2D, 0x4E}), false, '#', "?#"},              // a real "?" stays
      {Bytes({0x3D, 0xD8, 0x00, 0xDE, 'y', 0}), false, '?', "?y"},  // one pair, one mark
      {Bytes({0x00, 0xDE, 'y', 0}), false, '?', "?y"},              // lone low surrogate
      {Bytes({'a', 0, 0, 0, 'b', 0}), false, '?', "a"},             // stops at a zero unit
      {Bytes({'a', 0, 'b'}), false, '?', "a"},                      // odd last byte ignored
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToAnsi(c.bytes, c.bigEndian, c.replacement), c.expected);
  }
}

TEST(WideText, Utf8AndValidity) {
  qv::SetCodePage(1250);
  EXPECT_EQ(Utf8ToAnsiText(std::string_view("Ko\xC4\x8Dka"), '?'), "Ko\xE8ka");
  EXPECT_EQ(Utf8ToAnsiText(std::string_view("\xE4\xB8\xAD!"), '-'), "-!");
  // Overlong, truncated and stray continuation bytes each become one replacement.
  EXPECT_EQ(Utf8ToAnsiText(std::string_view("a\xC0\xAF"
                                            "b\x80"
                                            "c\xC4"),
                           '?'),
            "a??b?c?");
  EXPECT_EQ(Utf8ToAnsiText(std::string_view("ab\0cd", 5), '?'), "ab");

  EXPECT_TRUE(IsValidUtf8("Ko\xC4\x8Dka \xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsValidUtf8("Ko\xE8ka"));          // windows-1250 bytes
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // encoded surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
}

}  // namespace

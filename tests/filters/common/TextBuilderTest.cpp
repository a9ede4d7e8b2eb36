/*
 * Tests TextBuilder, a growing text buffer. Create sets an initial capacity and a growth step,
 * Append adds bytes and grows the buffer by whole steps when the text plus its NUL would not fit,
 * Finish terminates the text, and CopyOut returns a copy the caller releases with std::free. An
 * append that would pass kMaxCapacity fails and leaves the text as it was.
 */
#include "filters/common/TextBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using qv::filter::TextBuilder;

TEST(TextBuilder, GrowsBySmallestMultipleOfTheStep) {
  struct Case {
    size_t initial, step, first, second, capacity;
  } cases[] = {
      {1024, 1024, 1023, 0, 1024},   // 1023 + NUL fits exactly
      {1024, 1024, 1024, 0, 2048},   // one byte more: one step
      {1024, 1024, 1000, 3000, 4096},  // 4000 + 1 needs three steps more
      {32, 16, 10, 30, 48},          // 41 bytes: 32 + 16
      {100, 50, 0, 0, 100},
  };
  // Capacity must hold Length plus one NUL, and growth adds the fewest whole steps that reach it.
  // For example, 1024 bytes need 1025, so one step takes the capacity to 2048.
  for (const Case& c : cases) {
    TextBuilder b;
    ASSERT_TRUE(b.Create(c.initial, c.step));
    ASSERT_TRUE(b.Append(std::string(c.first, 'a')));
    ASSERT_TRUE(b.Append(std::string(c.second, 'b')));
    EXPECT_EQ(b.Capacity(), c.capacity) << c.initial << "/" << c.step << " " << c.first;
    EXPECT_EQ(b.Length(), c.first + c.second);
  }
}

TEST(TextBuilder, CreateDiscardsContentAndCopyOutIsExact) {
  TextBuilder b;
  ASSERT_TRUE(b.Create());
  b.Append("old text");
  // Create on a builder already in use starts over, dropping the old text and taking the new
  // sizes.
  ASSERT_TRUE(b.Create(64, 64));
  EXPECT_EQ(b.Length(), 0u);
  EXPECT_EQ(b.Capacity(), 64u);
  b.Append("Ahoj");
  // The view includes an embedded NUL, so CopyOut must copy by length rather than up to the first
  // NUL; it then adds a terminator after byte 8.
  b.Append(std::string_view("\r\n\0x", 4));
  b.Finish();
  char* copy = b.CopyOut();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::string(copy, 8), std::string("Ahoj\r\n\0x", 8));
  EXPECT_EQ(copy[8], '\0');
  std::free(copy);
}

TEST(TextBuilder, RefusesWhatPassesItsCapAndKeepsTheText) {
  TextBuilder b;
  // Append before Create fails because there is no buffer yet, and Create refuses a zero size or a
  // zero step.
  EXPECT_FALSE(b.Append("no buffer yet"));
  EXPECT_FALSE(b.Create(0, 1024));
  EXPECT_FALSE(b.Create(1024, 0));
  ASSERT_TRUE(b.Create(16, 16));
  b.Append("keep");
  std::string big(TextBuilder::kMaxCapacity, 'x');
  // kMaxCapacity bytes plus the existing four and a NUL cannot fit, so the append fails and "keep"
  // stays.
  EXPECT_FALSE(b.Append(big));
  b.Finish();
  EXPECT_STREQ(b.Data(), "keep");
}

}  // namespace

/*
 * Tests the shared record helpers of the filter plug-ins on this platform: the sizes and offsets
 * of the records, checks of request and result records by their size fields, and the request path.
 * Results are filled by AttachText or AttachPicture and released by FreeResultBlocks, which clears
 * data, info, kind and length. A result whose size field is wrong is refused by both the check and
 * the free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "filters/common/FilterResults.h"

namespace {

using namespace qv::filter;

// A zeroed result whose size field holds its own size, as ValidRecords and FreeResultBlocks need;
// a size of 21 is refused.
FilterResult EmptyResult() {
  FilterResult r{};
  r.size = sizeof r;
  return r;
}

TEST(FilterRecords, SizesOfThisPlatform) {
  EXPECT_EQ(sizeof(FilterRequest), 264u);
  EXPECT_EQ(sizeof(TextInfo), 12u);
  EXPECT_EQ(sizeof(PictureInfo), 72u);
  EXPECT_EQ(sizeof(VideoInfo), 104u);
  // The 24 reserved bytes sit just before settingsKey, and the 512-byte settingsKey ends the
  // record.
  EXPECT_EQ(offsetof(FilterPlugInfo, reserved) + 24, offsetof(FilterPlugInfo, settingsKey));
  EXPECT_EQ(sizeof(FilterPlugInfo), offsetof(FilterPlugInfo, settingsKey) + 512);
}

TEST(FilterRecords, ValidRecordsAndRequestPath) {
  FilterRequest request{};
  request.size = 264;
  FilterResult result = EmptyResult();
  EXPECT_TRUE(ValidRecords(&request, &result));
  EXPECT_FALSE(ValidRecords(nullptr, &result));
  // The request size must be exactly 264; one less is refused.
  request.size = 263;
  EXPECT_FALSE(ValidRecords(&request, &result));
  request.size = 264;
  result.size = 21;
  EXPECT_FALSE(ValidRecords(&request, &result));
  EXPECT_EQ(RequestPath(&request), nullptr);  // empty path
  std::memset(request.path, 'a', sizeof request.path);
  EXPECT_EQ(RequestPath(&request), nullptr);  // no terminator inside the field
  std::strcpy(request.path, "/x/y");
  EXPECT_STREQ(RequestPath(&request), "/x/y");
}

// Ten characters plus the terminator give length 11, and the info repeats it with both reserved
// fields zero.
TEST(FilterResults, TenCharactersGiveLengthElevenAndInfoElevenZeroZero) {
  FilterResult r = EmptyResult();
  ASSERT_TRUE(AttachText(&r, "0123456789", 10));
  EXPECT_EQ(r.kind, kFilterKindText);
  EXPECT_EQ(r.length, 11u);
  EXPECT_STREQ(static_cast<char*>(r.data), "0123456789");
  const auto* info = static_cast<TextInfo*>(r.info);
  EXPECT_EQ(info->length, 11u);
  EXPECT_EQ(info->reserved1, 0u);
  EXPECT_EQ(info->reserved2, 0u);
  EXPECT_EQ(FreeResultBlocks(&r), 1);
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(r.info, nullptr);
  EXPECT_EQ(r.kind, 0u);
  EXPECT_EQ(r.length, 0u);
}

TEST(FilterResults, FreeResultTwiceAndWithAWrongSize) {
  FilterResult r = EmptyResult();
  EXPECT_EQ(FreeResultBlocks(&r), 1);
  EXPECT_EQ(FreeResultBlocks(&r), 1);
  // Kind is cleared only together with a data block.
  r.kind = 1;  // kind stays when there is no data block
  EXPECT_EQ(FreeResultBlocks(&r), 1);
  EXPECT_EQ(r.kind, 1u);
  ASSERT_TRUE(AttachText(&r, "x", 1));
  r.size = 21;
  EXPECT_EQ(FreeResultBlocks(&r), 0);
  EXPECT_NE(r.data, nullptr);  // untouched
  r.size = sizeof r;
  EXPECT_EQ(FreeResultBlocks(&r), 1);
  EXPECT_EQ(FreeResultBlocks(nullptr), 0);
}

TEST(FilterResults, PictureWithAndWithoutText) {
  const uint8_t pixels[2 * 1 * 3] = {1, 2, 3, 4, 5, 6};
  FilterResult r = EmptyResult();
  // Two pixels of 3 bytes give 6 bytes; "ab" and its terminator follow them, so length is 9. The
  // braced values land in sourceWidth, sourceHeight, sourceBits and drawn; colours is 2^24 for 24
  // bits.
  ASSERT_TRUE(AttachPicture(&r, pixels, 2, 1, {7, 8, 16, 1}, "ab", 2));
  EXPECT_EQ(r.kind, kFilterKindPicture);
  ASSERT_EQ(r.length, 6u + 3u);
  EXPECT_EQ(std::memcmp(r.data, pixels, 6), 0);
  EXPECT_STREQ(static_cast<const char*>(r.data) + 6, "ab");
  const auto* info = static_cast<const PictureInfo*>(r.info);
  EXPECT_EQ(info->length, 9u);
  EXPECT_EQ(info->width, 2u);
  EXPECT_EQ(info->height, 1u);
  EXPECT_EQ(info->bits, 24u);
  EXPECT_EQ(info->sourceWidth, 7u);
  EXPECT_EQ(info->sourceHeight, 8u);
  EXPECT_EQ(info->sourceBits, 16u);
  EXPECT_EQ(info->drawn, 1u);
  EXPECT_EQ(info->colours, 0x01000000u);
  EXPECT_EQ(info->flags, kPictureTextBeforeInfo);
  EXPECT_EQ(FreeResultBlocks(&r), 1);

  // Without text the length is the pixels alone and flags is 0.
  ASSERT_TRUE(AttachPicture(&r, pixels, 2, 1, {2, 1, 24, 0}, nullptr, 0));
  EXPECT_EQ(r.length, 6u);
  EXPECT_EQ(static_cast<const PictureInfo*>(r.info)->flags, 0u);
  EXPECT_EQ(FreeResultBlocks(&r), 1);
  // A width of 0 is refused.
  EXPECT_FALSE(AttachPicture(&r, pixels, 0, 1, {}, nullptr, 0));
}

}  // namespace

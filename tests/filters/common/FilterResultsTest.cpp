#include "filters/common/FilterResults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace qv::filter;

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
  EXPECT_EQ(offsetof(FilterPlugInfo, reserved) + 24, offsetof(FilterPlugInfo, settingsKey));
  EXPECT_EQ(sizeof(FilterPlugInfo), offsetof(FilterPlugInfo, settingsKey) + 512);
}

TEST(FilterRecords, ValidRecordsAndRequestPath) {
  FilterRequest request{};
  request.size = 264;
  FilterResult result = EmptyResult();
  EXPECT_TRUE(ValidRecords(&request, &result));
  EXPECT_FALSE(ValidRecords(nullptr, &result));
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

}  // namespace

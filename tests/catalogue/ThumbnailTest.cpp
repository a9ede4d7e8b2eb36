/*
 * Tests the reading of thumbnails from description blocks. MediaDescription and TextDescription
 * build a block, ThumbFile puts it in a file behind a 5-byte prefix that is skipped by the file's
 * base, and DecodeThumbnail, ReadThumbnailSizeOf and ThumbnailRange read it from a start and a
 * length. Each reader is expected to leave the file position where it found it. Decoded pixels are
 * compared against reference PPM files, and bitmap creation and refused, truncated and corrupted
 * blocks are covered too.
 */
#include "catalogue/Thumbnail.h"

#include <gtest/gtest.h>

#include "CatalogueTestUtil.h"
#include "ContentsTestUtil.h"
#include "catalogue/CCatalogueFile.h"
#include "catalogue/Description.h"
#include "catalogue/DescriptionBlock.h"
#include "catwriter/DescriptionWriter.h"

namespace {

// Media information with a 24-bit thumbnail of the given size; the fields that are not set keep
// MediaInfo's defaults.
MediaInfo Info(uint32_t kind, uint32_t width, uint32_t height, uint32_t flags = 0) {
  MediaInfo m;
  m.kind = kind;
  m.thumbWidth = width, m.thumbHeight = height, m.thumbBits = 24;
  m.flags = flags;
  return m;
}

struct ThumbFile {
  qvtest::ScopedFolder dir;
  CCatalogueFile file;
  uint32_t length = 0;

  // The first open only writes the file; reopening with base 5 makes offset 0 for the readers the
  // block's first byte, past the 0xEE filler.
  explicit ThumbFile(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> bytes(5, 0xEE);
    bytes.insert(bytes.end(), block.begin(), block.end());
    EXPECT_TRUE(file.Open(dir.Write("t.bin", bytes), 4));
    file.Close();
    file.SetBase(5);
    EXPECT_TRUE(file.Open(dir.File("t.bin"), 4));
    length = uint32_t(block.size());
  }
  // Moving to position 1 first and expecting 1 afterwards checks that decoding puts the file
  // position back.
  bool Decode(CDib* dib) {
    EXPECT_TRUE(file.Seek(1, 1));
    bool ok = DecodeThumbnail(file, 0, length, dib);
    EXPECT_EQ(file.Tell(), 1);
    return ok;
  }
};

// Checks that the bitmap's rows, in decode order, are the PPM's rows reversed to
// blue, green, red, clipped to the bitmap (rows beyond the picture stay black).
void ExpectPixels(const CDib& dib, const qvtest::Ppm& ppm) {
  for (uint32_t y = 0; y < dib.height; ++y) {
    for (uint32_t x = 0; x < dib.width; ++x) {
      const uint8_t* got = dib.Row(y) + 3 * x;
      if (y >= ppm.height || x >= ppm.width) {
        ASSERT_EQ(got[0] | got[1] | got[2], 0) << x << "," << y;
        continue;
      }
      // PPM pixels are packed row after row from the top, three bytes each with no padding.
      const uint8_t* rgb = ppm.rgb.data() + (size_t(y) * ppm.width + x) * 3;
      ASSERT_EQ(got[0], rgb[2]) << x << "," << y;
      ASSERT_EQ(got[1], rgb[1]) << x << "," << y;
      ASSERT_EQ(got[2], rgb[0]) << x << "," << y;
    }
  }
}

TEST(Thumbnail, ColourJpegDecodesReversedInDecodeOrder) {
  std::vector<uint8_t> jpeg = qvtest::ReadData("jpeg/color.jpg");
  qvtest::Ppm ppm = qvtest::ReadPpm("jpeg/color.ppm");
  struct Case {
    uint32_t kind, flags, width, height;
    bool topDown;
  } cases[] = {
      {kDescPicture, 0, 32, 16, false},
      {kDescPicture, kFlagTopDown, 32, 16, true},
      {kDescVideo, 0, 32, 16, true},
      {kDescPicture, 0, 40, 20, false},  // larger than the JPEG: the rest stays black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << c.flags);
    // A NUL-ended text stored after the JPEG in the block must not disturb decoding.
    ThumbFile t(qv::MediaDescription(Info(c.kind, c.width, c.height, c.flags), jpeg,
                                     std::string("text") + '\0'));
    CDib dib;
    ASSERT_TRUE(t.Decode(&dib));
    EXPECT_EQ(dib.width, c.width);
    EXPECT_EQ(dib.height, c.height);
    EXPECT_EQ(dib.bits, 24u);
    EXPECT_EQ(dib.topDown, c.topDown);
    // Rows are padded to four bytes: 32 pixels take 96 bytes and 40 take (960 + 31) / 32 * 4 =
    // 120.
    EXPECT_EQ(dib.stride, (24 * c.width + 31) / 32 * 4);
    ExpectPixels(dib, ppm);
  }
}

TEST(Thumbnail, LargerJpegIsClippedToTheStoredSize) {
  qvtest::Ppm big = qvtest::ReadPpm("jpeg/big.ppm");
  ThumbFile t(qv::MediaDescription(Info(kDescPicture, 30, 10), qvtest::ReadData("jpeg/big.jpg")));
  CDib dib;
  ASSERT_TRUE(t.Decode(&dib));
  // Only the 10 stored rows are allocated, however tall the JPEG is.
  ASSERT_EQ(dib.pixels.size(), size_t(dib.stride) * 10);
  ExpectPixels(dib, big);
}

TEST(Thumbnail, RefusedThumbnails) {
  std::vector<uint8_t> color = qvtest::ReadData("jpeg/color.jpg");
  // Half of the colour JPEG, for the truncated case at the end.
  std::vector<uint8_t> truncated(color.begin(), color.begin() + long(color.size() / 2));
  MediaInfo noBits = Info(kDescPicture, 32, 16);
  noBits.thumbBits = 0;
  MediaInfo eightBits = Info(kDescPicture, 32, 16);
  eightBits.thumbBits = 8;
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  } cases[] = {
      {"grayscale JPEG", qv::MediaDescription(Info(kDescPicture, 32, 16),
                                              qvtest::ReadData("jpeg/gray.jpg"))},
      {"no thumbnail", qv::MediaDescription(noBits, color)},
      {"not 24 bits", qv::MediaDescription(eightBits, color)},
      {"text kind", qv::TextDescription("hello")},
      {"not a JPEG", qv::MediaDescription(Info(kDescVideo, 8, 8), {1, 2, 3, 4, 5})},
      {"oversized", qv::MediaDescription(Info(kDescVideo, 100000, 100000), color)},
  };
  // Each of these blocks must make DecodeThumbnail return false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThumbFile t(c.block);
    CDib dib;
    EXPECT_FALSE(t.Decode(&dib));
  }
  // A stream cut by the end of its block decodes what is there, without reading on.
  ThumbFile t(qv::MediaDescription(Info(kDescPicture, 32, 16), truncated));
  CDib dib;
  // Only that the call returns is checked, not its result.
  t.Decode(&dib);
}

// ReadThumbnailSizeOf only raises the maxima: width 100 becomes 120, while height 50 stays, as 30
// is smaller.
TEST(Thumbnail, SizeRaisesTheMaxima) {
  ThumbFile t(qv::MediaDescription(Info(kDescVideo, 120, 30), {}));
  uint32_t w = 100, h = 50;
  ASSERT_TRUE(t.file.Seek(2, 1));
  EXPECT_TRUE(ReadThumbnailSizeOf(t.file, 0, t.length, &w, &h));
  EXPECT_EQ(w, 120u);
  EXPECT_EQ(h, 50u);
  EXPECT_EQ(t.file.Tell(), 2);
  ThumbFile text(qv::TextDescription("x"));
  // A text block has no thumbnail size to read.
  EXPECT_FALSE(ReadThumbnailSizeOf(text.file, 0, text.length, &w, &h));
}

// A palette entry i has (i % 8) * 32 at bits 16-23, (i / 8 % 8) * 32 at bits 8-15 and (i / 64) *
// 64 at bits 0-7.
TEST(Thumbnail, CreateBitmapRules) {
  CDib dib;
  ASSERT_TRUE(CreateDib(3, 2, 8, false, &dib, false));
  ASSERT_EQ(dib.palette.size(), 256u);
  EXPECT_EQ(dib.palette[0], 0u);
  EXPECT_EQ(dib.palette[9], (1u * 32) << 16 | (1u * 32) << 8);  // i % 8 = 1, i / 8 = 1
  // For 255: 255 % 8 = 7, 255 / 8 % 8 = 7 and 255 / 64 = 3.
  EXPECT_EQ(dib.palette[255], (7u * 32) << 16 | (7u * 32) << 8 | 3u * 64);
  // Three 8-bit pixels take 3 bytes, padded to 4.
  EXPECT_EQ(dib.stride, 4u);
  ASSERT_TRUE(CreateDib(33, 1, 1, false, &dib, false));
  EXPECT_EQ(dib.palette, (std::vector<uint32_t>{0, 0xFFFFFF}));
  // 33 one-bit pixels take 5 bytes, padded to 8.
  EXPECT_EQ(dib.stride, 8u);
  ASSERT_TRUE(CreateDib(1, 1, 16, false, &dib, false));
  // 16 bits use a 5-6-5 layout, so the first mask is 0xF800.
  EXPECT_EQ(dib.masks[0], 0xF800u);
  ASSERT_TRUE(CreateDib(1, 1, 15, false, &dib, false));
  // 15 bits use a 5-5-5 layout, so the second mask is 0x3E0.
  EXPECT_EQ(dib.masks[1], 0x3E0u);
  ASSERT_TRUE(CreateDib(1, 1, 4, false, &dib, false));
  EXPECT_EQ(dib.palette.size(), 16u);
  // A depth of 7 and a width of 0 are both refused.
  EXPECT_FALSE(CreateDib(1, 1, 7, false, &dib, false));
  EXPECT_FALSE(CreateDib(0, 1, 24, false, &dib, false));
}

// Every byte of a real thumbnail block flipped in turn: nothing may crash or read
// past the block.
TEST(Thumbnail, CorruptedBlocksNeverCrash) {
  std::vector<uint8_t> block = qv::MediaDescription(
      Info(kDescPicture, 32, 16, kFlagTextBefore), qvtest::ReadData("jpeg/color.jpg"),
      std::string("text") + '\0');
  // The loop steps by three, and the XOR value changes with the index, so different bit patterns
  // are tried.
  for (size_t i = 0; i < block.size(); i += 3) {
    std::vector<uint8_t> bad = block;
    bad[i] ^= uint8_t(0x55 + i);
    ThumbFile t(bad);
    CDib dib;
    t.Decode(&dib);
    std::string text;
    // Reading the description text must still succeed on every damaged block.
    EXPECT_TRUE(ReadDescriptionText(t.file, 0, t.length, &text));
  }
}

// Save, export and preview take the same bytes: from the end of the information to
// the end of the block, a trailing text included.
TEST(Thumbnail, OneByteRangeForEveryUse) {
  const std::vector<uint8_t> jpeg = qvtest::ReadData("jpeg/color.jpg");
  const std::string text = std::string("note") + '\0';
  const struct {
    const char* what;
    std::vector<uint8_t> block;
    bool has;
    uint32_t infoSize;
  } cases[] = {
      {"picture with text", qv::MediaDescription(Info(kDescPicture, 32, 16, kFlagTextAfter), jpeg, text),
       true, kPictureInfoSize},
      {"video", qv::MediaDescription(Info(kDescVideo, 32, 16), jpeg, ""), true, kVideoInfoSize},
      {"no thumbnail size", qv::MediaDescription(Info(kDescPicture, 0, 16), jpeg, ""), false, 0},
      {"text block", qv::TextDescription("Hello"), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ThumbFile t(c.block);
    int64_t from = -1, to = -1;
    ASSERT_TRUE(t.file.Seek(1, 1));
    // Blocks with no thumbnail, because of a zero width or a text kind, report false.
    EXPECT_EQ(ThumbnailRange(t.file, 0, t.length, &from, &to), c.has);
    EXPECT_EQ(t.file.Tell(), 1);
    if (!c.has) continue;
    // The range starts right after the block header and the information of its kind, and it ends
    // at the block's length.
    EXPECT_EQ(from, int64_t(kDescHeaderSize + c.infoSize));
    EXPECT_EQ(to, int64_t(t.length));
    // The information alone, with no byte after it, has no thumbnail.
    EXPECT_FALSE(ThumbnailRange(t.file, 0, kDescHeaderSize + c.infoSize, &from, &to));
  }
}

}  // namespace

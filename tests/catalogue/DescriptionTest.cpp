/*
 * Tests ReadDescriptionText and OneLineText on description blocks built with the writer helpers
 * (TextDescription, MediaDescription, ChunkWriter). Each block is written into a file behind junk
 * bytes by BlockFile, so a read must honour the block's offset and length, and it must put the
 * file position back where it found it. The size argument works as a buffer size with room for a
 * terminator: size n gives at most n-1 characters, and 0 gives the whole text. Cases cover stored
 * and lh5-compressed text, picture and video summary lines with text before or after them, damaged
 * blocks that read as a fixed error message, and blocks that read as no text.
 */
#include "catalogue/Description.h"

#include <gtest/gtest.h>

#include "CatalogueTestUtil.h"
#include "ContentsTestUtil.h"
#include "catalogue/CCatalogueFile.h"
#include "catalogue/DescriptionBlock.h"
#include "catwriter/ChunkWriter.h"
#include "catwriter/DescriptionWriter.h"
#include "platform/CodePage.h"

namespace {

using qv::Utf8ToAnsi;

// A file holding 10 junk bytes, then the block; the text is read back from it.
struct BlockFile {
  // Owns the temporary folder that the block file lives in, so the file goes away with the
  // fixture.
  qvtest::ScopedFolder dir;
  CCatalogueFile file;
  uint32_t length = 0;
  // Offset of the block inside the file, just past the 10 junk bytes; every read is given this
  // offset rather than 0.
  static constexpr int64_t kAt = 10;

  explicit BlockFile(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> bytes(kAt, 0xEE);
    bytes.insert(bytes.end(), block.begin(), block.end());
    // Bytes after the block, so a read that went past `length` would pick up stray 0xCC bytes
    // instead of stopping at the end of the file.
    bytes.insert(bytes.end(), 16, 0xCC);
    EXPECT_TRUE(file.Open(dir.Write("block.bin", bytes), 4));
    length = uint32_t(block.size());
  }
  std::string Text(size_t size = 0) {
    // Moves the file to a known position first, so the Tell check after the read shows that
    // ReadDescriptionText put the position back.
    EXPECT_TRUE(file.Seek(3, 1));
    std::string text;
    EXPECT_TRUE(ReadDescriptionText(file, kAt, length, &text, size));
    EXPECT_EQ(file.Tell(), 3);  // the position is restored
    return text;
  }
};

// The thumbnail is 4x2 at 24 bits, so its pixels take 4*2*3 = 24 bytes; the damaged-block cases
// depend on this figure.
MediaInfo Picture(uint32_t flags) {
  MediaInfo p;
  p.kind = kDescPicture;
  p.thumbWidth = 4, p.thumbHeight = 2, p.thumbBits = 24;
  p.formatName = "JPEG";
  p.pictureWidth = 640, p.pictureHeight = 480, p.pictureBits = 24, p.colours = 16777216;
  p.flags = flags;
  return p;
}

MediaInfo Video() {
  MediaInfo v;
  v.kind = kDescVideo;
  v.videoFormat = "XVID";
  v.audioFormat = "MPEG Layer-3";
  v.videoWidth = 320, v.videoHeight = 240, v.fps = 25.0, v.frames = 1625;
  // Durations count 100 ns ticks: 3725 s * 10^7 + 9999999 is 1:02:05.9999999, and the expected
  // line shows 01:02:05, so fractions of a second are cut off, not rounded.
  v.duration = 3725LL * 10000000 + 9999999;  // 1:02:05 and almost a second
  // With kNoAudioInfo the description gets no audio line at all (case a in VideoLines).
  v.samples = kNoAudioInfo;
  return v;
}

// Picture() summarised as width x height x bits, colour count, then the format name in
// parentheses; the line is 37 characters long.
const std::string kPictureLine = "640x480x24bit - 16777216 bar.  (JPEG)";

TEST(Description, TextBlockRespectsTheBufferSize) {
  BlockFile b(qv::TextDescription(10, qv::ChunkWriter().Stored({'0', '1', '2', '3', '4', '5',
                                                                 '6', '7', '8', '9'}).Take()));
  // Size 5 leaves room for 4 characters, and size 1 leaves room for none.
  EXPECT_EQ(b.Text(5), "0123");
  EXPECT_EQ(b.Text(), "0123456789");
  EXPECT_EQ(b.Text(1), "");
}

TEST(Description, TextBlockFromAnLh5Chunk) {
  qvtest::Lh5Stream lh5 = qvtest::Lh5FromArchive("lh5/small.lzh");
  std::vector<uint8_t> plain = qvtest::ReadData("lh5/small.txt");
  BlockFile b(qv::TextDescription(lh5.unpacked, qv::ChunkWriter().Compressed(lh5.packed,
                                                                               lh5.unpacked).Take()));
  EXPECT_EQ(b.Text(), std::string(plain.begin(), plain.end()));
  // Size 11 gives the first 10 unpacked bytes, so the cut is applied to the decompressed text.
  EXPECT_EQ(b.Text(11), std::string(plain.begin(), plain.begin() + 10));
}

TEST(Description, PictureLinesAndTrailingTexts) {
  // The first piece (the line or the text) is cut to fit, but a later piece that does not fit
  // whole is left out. For example, at size 20 the 12-character text fits, and the 37-character
  // line does not fit in the 7 places left.
  struct Case {
    uint32_t flags;
    size_t size;
    std::string expect;
  } cases[] = {
      {0, 0, kPictureLine},
      {kFlagTextBefore, 0, "Author: me\r\n" + kPictureLine},
      {kFlagTextAfter, 0, kPictureLine + "Author: me\r\n"},
      {kFlagTextBefore, 20, "Author: me\r\n"},  // the line no longer fits
      {kFlagTextAfter, 40, kPictureLine},       // the text no longer fits
      {kFlagTextBefore, 5, "Auth"},
      {0, 11, kPictureLine.substr(0, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " size " << c.size);
    // Trailing text is passed only when a flag is set; it ends with its own '\0'.
    std::string trailing = c.flags ? std::string("Author: me\r\n") + '\0' : "";
    BlockFile b(qv::MediaDescription(Picture(c.flags), {0xFF, 0xD8, 0xFF, 0xD9}, trailing));
    EXPECT_EQ(b.Text(c.size), c.expect);
  }
  // Without a format name the line ends after "bar. " and has no parentheses.
  MediaInfo unnamed = Picture(0);
  unnamed.formatName.clear();
  BlockFile b(qv::MediaDescription(unnamed, {}));
  EXPECT_EQ(b.Text(), "640x480x24bit - 16777216 bar. ");
}

TEST(Description, VideoLines) {
  std::string video = Utf8ToAnsi("Video XVID: 320x240, délka 01:02:05, 25.00 fps, 1625 snímků\r\n");
  MediaInfo noInfo = Video();
  BlockFile a(qv::MediaDescription(noInfo, {}));
  EXPECT_EQ(a.Text(), video);

  // samples of 0 gives the "Neobsahuje audio" line, unlike kNoAudioInfo, which gives no line.
  MediaInfo silent = Video();
  silent.samples = 0;
  BlockFile b(qv::MediaDescription(silent, {}));
  EXPECT_EQ(b.Text(), video + "Neobsahuje audio");

  MediaInfo sound = Video();
  sound.channels = 2, sound.sampleRate = 44100, sound.audioBits = 16, sound.samples = 1000;
  // The trailing "tail" is passed without kFlagTextAfter here, and it does not appear in the text.
  BlockFile c(qv::MediaDescription(sound, {}, std::string("tail") + '\0'));
  EXPECT_EQ(c.Text(), video + "Audio MPEG Layer-3: 16bps, 44100Hz, Stereo (1000 samples)");
  // One channel reads as Mono; with the format name cleared, the audio line loses the name after
  // "Audio"; and kFlagTextAfter now appends "tail".
  sound.channels = 1;
  sound.audioFormat.clear();
  sound.flags = kFlagTextAfter;
  BlockFile d(qv::MediaDescription(sound, {}, std::string("tail") + '\0'));
  EXPECT_EQ(d.Text(), video + "Audio: 16bps, 44100Hz, Mono (1000 samples)tail");
}

TEST(Description, DamagedBlocksShowTheErrorText) {
  std::string error = Utf8ToAnsi("Chyba při načítání komentáře k souboru!");
  MediaInfo shortPayload = Picture(kFlagTextBefore);
  // 5 is below the 24 pixel bytes of the 4x2x24-bit thumbnail.
  shortPayload.payload = 5;  // less than the pixels: no room for a text
  MediaInfo hugeText = Picture(kFlagTextAfter);
  // The payload is close to the uint32_t maximum, so the text it implies would run far past the
  // block.
  hugeText.payload = 0xFFFFFFF0;
  std::vector<uint8_t> cut = qv::MediaDescription(Picture(0), {});
  cut.resize(40);
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  } cases[] = {
      {"chunk past the block", qv::TextDescription(10, qv::ChunkWriter().Raw(0, 99, 0, {1}).Take())},
      {"info size past the block", [] {
         // Overwrites the first byte with 200, which the case names as the info size, so that it
         // points past the end of the short block.
         auto v = qv::TextDescription("abc");
         v[0] = 200;
         return v;
       }()},
      {"payload below the pixels", qv::MediaDescription(shortPayload, {}, "x", false)},
      {"text longer than the block", qv::MediaDescription(hugeText, {}, "x", false)},
      {"information cut short", cut},
      {"header cut short", {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockFile b(c.block);
    EXPECT_EQ(b.Text(), error);
    // The error message is cut to the buffer size like any other text: size 6 gives 5 characters.
    EXPECT_EQ(b.Text(6), error.substr(0, 5));
  }
}

TEST(Description, OtherKindsAndEmptyBlocksGiveNoText) {
  BlockFile b({0, 0, 0, 0, 3, 0, 0, 0});
  // This block reads as empty text, not as the error message.
  EXPECT_EQ(b.Text(), "");
  std::string text = "x";
  CCatalogueFile none;
  // With length 0 and an unopened file the call succeeds and clears the output; with a null output
  // it returns false.
  EXPECT_TRUE(ReadDescriptionText(none, 0, 0, &text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ReadDescriptionText(none, 0, 0, nullptr));
}

TEST(Description, OneLineForm) {
  // For several lines, the first line is kept and ".." is added. A line too wide for the cell is
  // cut and "..." is added: "a rather long line" in cell 10 becomes the 9 characters "a rath...".
  // In cell 4, "abc" leaves only "...". A lone '\n' does not count as a line break.
  struct Case {
    const char* text;
    size_t cell;
    const char* expect;
  } cases[] = {
      {"first\r\nsecond", 100, "first.."},
      {"one line", 100, "one line"},
      {"a rather long line", 10, "a rath..."},
      {"abc\r\n", 4, "..."},
      {"lone\nline feed", 100, "lone\nline feed"},
  };
  for (const Case& c : cases) EXPECT_EQ(OneLineText(c.text, c.cell), c.expect) << c.text;
}

}  // namespace

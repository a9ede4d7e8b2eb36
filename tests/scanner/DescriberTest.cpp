// Descriptions through plug-ins in worker processes: the results as catalogue blocks,
// and plug-ins that crash, hang or eat memory costing only their own file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "../catalogue/CatalogueTestUtil.h"
#include "TestDataPath.h"
#include "catalogue/DescriptionBlock.h"
#include "catalogue/Dib.h"
#include "catalogue/Thumbnail.h"
#include "filters/common/FilterPlugin.h"
#include "scanner/CDescriber.h"
#include "scanner/ResultBlock.h"

namespace {

using qvtest::ScopedFolder;

std::string Raw(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

constexpr uint32_t kSide = 16;

// A 16 x 16 picture: the top half red, the bottom half green (BGR bytes).
std::string Pixels(bool bottomUp) {
  std::string rows[kSide];
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x)
      rows[y] += std::string(y < kSide / 2 ? "\x00\x00\xff" : "\x00\xff\x00", 3);
  std::string pixels;
  for (uint32_t y = 0; y < kSide; ++y) pixels += rows[bottomUp ? kSide - 1 - y : y];
  return pixels;
}

PictureInfo Picture(bool bottomUp, uint32_t textBytes) {
  PictureInfo info{};
  // length counts the 768 pixel bytes plus the text that follows them in the data.
  info.length = kSide * kSide * 3 + textBytes;
  info.width = info.height = kSide;
  info.bits = 24;
  info.sourceWidth = info.sourceHeight = 200;
  info.sourceBits = 24;
  info.drawn = 1;
  info.colours = 0x01000000;
  info.flags = (bottomUp ? 0 : kPictureTopRowFirst) | (textBytes ? kPictureTextBeforeInfo : 0);
  return info;
}

// The block's JPEG decoded as the viewer does, top row first.
CDib DecodeBlock(const std::string& block, const MediaInfo& info) {
  CDib dib;
  EXPECT_TRUE(CreateDib(info.thumbWidth, info.thumbHeight, 24, true, &dib, false));
  const size_t from = kDescHeaderSize + info.InfoSize();
  FILE* f = fmemopen(const_cast<char*>(block.data() + from), block.size() - from, "rb");
  EXPECT_TRUE(DecodeJpegInto(f, block.size() - from, &dib));
  std::fclose(f);
  return dib;
}

TEST(ResultBlock, PictureKeepsItsRecordAndStoresTopRowFirst) {
  for (bool bottomUp : {false, true}) {
    // The text carries its own zero byte, 12 bytes in all.
    const std::string text = std::string("Font\tArial") + '\0';
    const PictureInfo record = Picture(bottomUp, uint32_t(text.size()));
    std::string error;
    const std::string block = qv::DescriptionBlockOf(
        kFilterKindPicture, Raw(&record, sizeof record), Pixels(bottomUp) + text, &error);
    ASSERT_FALSE(block.empty()) << error;
    // Header, then the plug-in's record byte for byte (the drawn flag too), then the text last.
    EXPECT_EQ(block.substr(kDescHeaderSize, sizeof record), Raw(&record, sizeof record));
    EXPECT_EQ(block.substr(block.size() - text.size()), text);
    MediaInfo info;
    ASSERT_TRUE(ParseMediaInfo(reinterpret_cast<const uint8_t*>(block.data()) + 8, 72, kDescPicture,
                               &info));
    const CDib dib = DecodeBlock(block, info);
    // Red stays on top, green below, whatever order the plug-in's rows had.
    EXPECT_GT(dib.Row(0)[2], 200) << bottomUp;
    EXPECT_LT(dib.Row(0)[1], 60) << bottomUp;
    EXPECT_GT(dib.Row(kSide - 1)[1], 200) << bottomUp;
    EXPECT_LT(dib.Row(kSide - 1)[2], 60) << bottomUp;
  }
}

// In order: the pixels 3 bytes short, the record cut to 40 bytes, 16 bits per pixel, a 100000 x
// 100000 picture, text with no data, and an unknown kind 3. Each must give an empty block and a
// non-empty error.
TEST(ResultBlock, ResultsThatDoNotHoldTogetherAreRefused) {
  const PictureInfo good = Picture(false, 0);
  PictureInfo bits16 = good;
  bits16.bits = 16;
  PictureInfo huge = good;
  huge.width = huge.height = 100000;
  struct Case {
    uint32_t kind;
    std::string info, data;
  } cases[] = {
      {kFilterKindPicture, Raw(&good, sizeof good), Pixels(false).substr(3)},  // short
      {kFilterKindPicture, Raw(&good, 40), Pixels(false)},                     // record cut
      {kFilterKindPicture, Raw(&bits16, sizeof bits16), Pixels(false)},
      {kFilterKindPicture, Raw(&huge, sizeof huge), Pixels(false)},
      {kFilterKindText, "", ""},
      {3, "", "text"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(qv::DescriptionBlockOf(c.kind, c.info, c.data, &error), "") << c.kind;
    EXPECT_FALSE(error.empty());
  }
}

// A plug-in folder with the misbehaving plug-ins beside a real one.
std::string PluginFolder(const ScopedFolder& dir) {
  // mkdir and symlink come from POSIX headers that unistd.h and its includes provide here.
  const std::string plugins = dir.File("plugins");
  EXPECT_EQ(mkdir(plugins.c_str(), 0700), 0);
  for (const char* bad : {"crash.qfp", "hang.qfp", "hog.qfp"})
    EXPECT_EQ(symlink((std::string(QV_TEST_BAD_PLUGIN_DIR) + "/" + bad).c_str(),
                      (plugins + "/" + bad).c_str()),
              0);
  EXPECT_EQ(symlink(QV_TEST_PLUGIN_DIR "/mp3note.qfp", (plugins + "/mp3note.qfp").c_str()), 0);
  return plugins;
}

// Each bad plug-in's job sits between good mp3 jobs, so a crash, hang or memory limit in one
// worker must not lose the jobs beside it. Blocks come back in job order, one per job.
TEST(Describer, CrashHangAndHogCostOnlyTheirOwnFile) {
  ScopedFolder dir;
  qv::DescriberOptions options;
  options.pluginDir = PluginFolder(dir);
  options.jobs = 2;
  options.limits.timeoutMs = 2000;
  // 64 << 20 = 67108864 bytes, which the hog's reason reports as "64 MB".
  options.limits.memoryBytes = 64u << 20;
  qv::CDescriber describer(options);
  std::string error, warning;
  ASSERT_TRUE(describer.Open(&error, &warning)) << error;
  EXPECT_EQ(warning, "");
  // Four plug-ins: the three misbehaving ones and mp3note.
  ASSERT_EQ(describer.Plugins().size(), 4u);

  const std::string mp3 = qvtest::TestDataPath("audio/id3v23.mp3");
  const int mp3note = describer.Claim("song.MP3");
  ASSERT_GE(mp3note, 0);
  EXPECT_EQ(describer.Claim("readme.txt"), -1);
  std::vector<qv::DescribeJob> jobs = {{describer.Claim("a.crash"), dir.File("a.crash")},
                                       {mp3note, mp3},
                                       {describer.Claim("b.hang"), dir.File("b.hang")},
                                       {mp3note, mp3},
                                       {describer.Claim("c.hog"), dir.File("c.hog")},
                                       {mp3note, mp3},
                                       {-1, dir.File("unclaimed")}};
  const auto blocks = describer.Describe(jobs);
  ASSERT_EQ(blocks.size(), jobs.size());
  for (size_t i : {1, 3, 5}) {
    ASSERT_GE(blocks[i].size(), 8u);
    // Byte 4 of a block holds its kind.
    EXPECT_EQ(blocks[i][4], char(kDescText)) << i;
  }
  // Failed jobs and the unclaimed job (-1) each give an empty block. Only the three failures are
  // listed below, so -1 is not counted as one.
  for (size_t i : {0, 2, 4, 6}) EXPECT_EQ(blocks[i], "") << i;
  EXPECT_EQ(describer.Described()[size_t(mp3note)], 3u);

  ASSERT_EQ(describer.Failures().size(), 3u);
  std::map<std::string, std::string> reasons;
  for (const auto& f : describer.Failures()) reasons[f.path] = f.reason;
  EXPECT_NE(reasons[dir.File("a.crash")].find("signal 11"), std::string::npos);
  EXPECT_NE(reasons[dir.File("b.hang")].find("within 2 s"), std::string::npos);
  EXPECT_NE(reasons[dir.File("c.hog")].find("64 MB"), std::string::npos)
      << reasons[dir.File("c.hog")];

  // The next batch runs on fresh workers.
  EXPECT_EQ(describer.Describe({{mp3note, mp3}})[0].substr(0, 8), blocks[1].substr(0, 8));
}

TEST(Describer, PathsLongerThanTheRequestAndRelativePaths) {
  ScopedFolder dir;
  qv::DescriberOptions options;
  options.pluginDir = PluginFolder(dir);
  std::string deep = dir.Path();
  while (deep.size() < 400) deep += "/" + std::string(60, 'd');
  ASSERT_EQ(
      std::system(("mkdir -p '" + deep + "' && cp '" + qvtest::TestDataPath("audio/id3v23.mp3") +
                   "' '" + deep + "/a.mp3' && cp '" + qvtest::TestDataPath("audio/id3v23.mp3") +
                   "' '" + dir.File("b.mp3") + "'")
                      .c_str()),
      0);
  char home[4096];
  ASSERT_NE(getcwd(home, sizeof home), nullptr);
  // The relative "b.mp3" is resolved against this working directory, in the worker too.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  qv::CDescriber describer(options);
  std::string error, warning;
  const bool opened = describer.Open(&error, &warning);
  const int mp3note = describer.Claim("a.mp3");
  // One worker: the relative path comes after the long one in the same process.
  const auto blocks = describer.Describe({{mp3note, deep + "/a.mp3"}, {mp3note, "b.mp3"}});
  // The old directory is restored before any ASSERT, since a failing ASSERT returns and would
  // leave the test process in the scoped folder.
  ASSERT_EQ(chdir(home), 0);
  ASSERT_TRUE(opened) << error;
  EXPECT_GT(blocks[0].size(), 8u);
  // Both files are copies of one mp3, so their blocks must be equal.
  EXPECT_EQ(blocks[1], blocks[0]);
}

// Pictures as ffmpeg writes them, 640 x 360 (TIFF in RGB: libvips reads no subsampled
// YCbCr TIFF).
void MakePicture(const std::string& path) {
  // TIFF is written as RGB, and stdin from /dev/null keeps ffmpeg from reading the terminal.
  const std::string format = path.find(".tiff") != std::string::npos ? " -pix_fmt rgb24" : "";
  const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=640x360 -frames:v 1" +
                              format + " '" + path + "' </dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(Describer, PicturesGetThumbnailsWithoutAnyPlugin) {
  ScopedFolder dir;
  qv::DescriberOptions options;
  // A plug-in folder that does not exist only warns; Open still succeeds.
  options.pluginDir = dir.File("nothing here");
  qv::CDescriber describer(options);
  std::string error, warning;
  ASSERT_TRUE(describer.Open(&error, &warning)) << error;
  EXPECT_NE(warning.find("cannot read the plug-in folder"), std::string::npos) << warning;

  const std::vector<std::string> names = {"a.jpg", "b.PNG", "c.gif", "d.tiff", "e.webp"};
  std::vector<qv::DescribeJob> jobs;
  for (const std::string& name : names) {
    MakePicture(dir.File(name));
    jobs.push_back({describer.Claim(name), dir.File(name)});
    // Picture extensions are claimed by the built-in thumbnailer without regard to case (b.PNG),
    // while other files get -1.
    EXPECT_EQ(jobs.back().plugin, qv::CDescriber::kThumbnail) << name;
  }
  std::ofstream(dir.File("broken.jpg")) << "\xff\xd8 not a picture";
  // A file that starts like a JPEG but is not one is still claimed and fails later, inside
  // Describe.
  jobs.push_back({describer.Claim("broken.jpg"), dir.File("broken.jpg")});
  EXPECT_EQ(describer.Claim("notes.txt"), -1);

  const auto blocks = describer.Describe(jobs);
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_GT(blocks[i].size(), kDescHeaderSize + kPictureInfoSize) << names[i];
    MediaInfo info;
    ASSERT_TRUE(ParseMediaInfo(reinterpret_cast<const uint8_t*>(blocks[i].data()) + 8,
                               kPictureInfoSize, kDescPicture, &info));
    // The 128 x 128 box with the aspect kept; the picture's own size in the record.
    EXPECT_EQ(info.thumbWidth, 128u) << names[i];
    // 640 x 360 fitted into 128 x 128: 128 / 640 = 0.2, and 360 x 0.2 = 72.
    EXPECT_EQ(info.thumbHeight, 72u) << names[i];
    EXPECT_EQ(info.pictureWidth, 640u);
    EXPECT_EQ(info.pictureHeight, 360u);
    const CDib dib = DecodeBlock(blocks[i], info);
    EXPECT_EQ(dib.width, 128u);
  }
  // The broken picture gives an empty block and the only failure, reported under the plug-in name
  // "thumbnails".
  EXPECT_EQ(blocks.back(), "");
  EXPECT_EQ(describer.Thumbnails(), names.size());
  ASSERT_EQ(describer.Failures().size(), 1u);
  EXPECT_EQ(describer.Failures()[0].plugin, "thumbnails");
}

}  // namespace

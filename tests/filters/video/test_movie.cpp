// movie through the plug-in contract on files of every container it opens, written by
// ffmpeg (tests/data/video/MAKE.md gives the ffprobe values expected here).
#include <gtest/gtest.h>

#include "VideoSamples.h"
#include "filters/common/VideoDialog.h"
#include "platform/CodePage.h"
#include "platform/ui/DialogBox.h"

namespace {

using namespace qvtest;

TEST(Movie, FactsOfEveryContainer) {
  auto host = LoadVideoPlugin("movie");
  ASSERT_TRUE(host);
  struct Case {
    const char* file;
    uint32_t width, height;
    double rate;
    uint32_t frames;
    int64_t duration;  // ffprobe's format duration x 10^7
    uint32_t channels, sampleRate, bits, samples;
  } cases[] = {
      // 10 s at 25 fps: time per frame 400,000, 250 frames less one.
      {"ten.avi", 64, 48, 25.0, 249, 100000000, 0, 0, 0, 0},
      {"grey.avi", 640, 480, 25.0, 999, 400000000, 0, 0, 0, 0},
      {"grey.mov", 640, 480, 25.0, 999, 400000000, 0, 0, 0, 0},
      // pcm_s16le beside the video: its facts; 2 s x 22050.
      {"pcm.avi", 160, 120, 25.0, 49, 20000000, 2, 22050, 16, 44100},
      // MP3 is no PCM: no audio facts.
      {"mp3.avi", 160, 120, 25.0, 51, 20800000, 0, 0, 0, 0},
      // WMV (asf) with WMA audio: duration 2.092 s.
      {"clip.wmv", 160, 120, 25.0, 51, 20920000, 0, 0, 0, 0},
      // MPEG-2 program stream: 2.021811 s.
      {"clip.m2p", 160, 120, 25.0, 49, 20218110, 0, 0, 0, 0},
      // The elementary stream has no duration: count 0, not 4294967295.
      {"clip.m2v", 160, 120, 25.0, 0, 0, 0, 0, 0, 0},
      // IVF: no average frame rate, so no time per frame.
      {"clip.ivf", 160, 120, 0.0, 0, 20000000, 0, 0, 0, 0},
      // 0.5 s: 12.5 frames, 13 less one.
      {"half.mov", 160, 120, 25.0, 12, 5200000, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    VideoResult r = DescribeVideo(*host, VideoFixture(c.file));
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.kind, 4u);
    EXPECT_EQ(r.info.videoWidth, c.width);
    EXPECT_EQ(r.info.videoHeight, c.height);
    EXPECT_DOUBLE_EQ(r.info.frameRate, c.rate);
    EXPECT_EQ(r.info.frameCount, c.frames);
    EXPECT_EQ(r.info.duration, c.duration);
    EXPECT_EQ(r.info.audioChannels, c.channels);
    EXPECT_EQ(r.info.audioSampleRate, c.sampleRate);
    EXPECT_EQ(r.info.audioBits, c.bits);
    EXPECT_EQ(r.info.audioSamples, c.samples);
    EXPECT_EQ(r.VideoFormat(), "");
    EXPECT_EQ(r.AudioFormat(), "");
    // Every one of them has a strip of five frames.
    EXPECT_EQ(r.info.stripWidth, c.width <= 100 ? 5 * c.width : 500u);
    EXPECT_EQ(r.info.bits, 24u);
    EXPECT_EQ(r.block.size(), r.info.length);
  }
}

TEST(Movie, GreyFramesAtThePositionsOfTheCountLessOne) {
  auto host = LoadVideoPlugin("movie");
  // 999 frames: 6 % is frame 59, then 279, 499, 719 and 939.
  const uint32_t frames[] = {59, 279, 499, 719, 939};
  for (const char* file : {"grey.avi", "grey.mov"}) {
    SCOPED_TRACE(file);
    VideoResult r = DescribeVideo(*host, VideoFixture(file));
    ASSERT_EQ(r.ok, 1);
    ASSERT_EQ(r.info.stripWidth, 500u);
    for (uint32_t i = 0; i < 5; ++i)
      EXPECT_NEAR(r.FrameMean(i, 100), 16 + 2 * (frames[i] % 100), 1.0) << frames[i];
  }
}

TEST(Movie, PositionsPastTheEndRetryAtTheStart) {
  // Frames 3 at 100 %, with next 50: 100, 150 and 200 % of the count are past the end;
  // each is taken again from time 1, the first frame (grey 16).
  auto host = LoadVideoPlugin("movie", {{"frames", 3}, {"position", 100}, {"next_position", 50}});
  VideoResult r = DescribeVideo(*host, VideoFixture("grey.avi"));
  ASSERT_EQ(r.ok, 1);
  ASSERT_EQ(r.info.stripWidth, 300u);
  EXPECT_NEAR(r.FrameMean(0, 100), 16 + 2 * 99, 1.0);  // 100 %: frame 999, the last
  EXPECT_NEAR(r.FrameMean(1, 100), 16, 1.0);
  EXPECT_NEAR(r.FrameMean(2, 100), 16, 1.0);
}

TEST(Movie, RefusedFiles) {
  auto host = LoadVideoPlugin("movie");
  // Playlists and scripts are not opened, whatever they hold.
  std::vector<uint8_t> bytes = ReadVideoBytes(VideoFixture("silent.avi"));
  std::string avi(bytes.begin(), bytes.end());
  for (const char* name : {"list.asx", "list.WVX", "list.wmx", "script.avs"})
    EXPECT_EQ(DescribeVideo(*host, WriteFile(name, avi)).ok, 0) << name;
  EXPECT_EQ(DescribeVideo(*host, WriteFile("copy.avi", avi)).ok, 1);
  // A playlist under another name names further files: the demuxer is not allowed.
  EXPECT_EQ(DescribeVideo(*host, WriteFile("list.wmv",
                                           "<ASX version=\"3.0\"><Entry><Ref href=\"/etc/passwd\"/>"
                                           "</Entry></ASX>"))
                .ok,
            0);
  EXPECT_EQ(DescribeVideo(*host, WriteFile("list.mpg", "#EXTM3U\n#EXTINF:1,\n/etc/passwd\n")).ok,
            0);
  // Sound only: no video stream.
  EXPECT_EQ(DescribeVideo(*host, VideoFixture("sound.mov")).ok, 0);
  EXPECT_EQ(DescribeVideo(*host, WriteFile("empty.mpg", "")).ok, 0);
}

TEST(Movie, DialogShowsItsBannerAndWhetherTheLibrariesArePresent) {
  auto host = LoadVideoPlugin("movie");
  const VideoDialogTop top = OpenVideoDialog(*host);
  EXPECT_EQ(top.status, "Rozšíření DirectX Media 6 nebo vyšší je v tomto systému nainstalováno.");
  EXPECT_EQ(top.picture, (qv::ui::PixelSize{240, 40}));  // bitmap 104
}

TEST(Movie, DamagedFilesNeverCrash) {
  auto host = LoadVideoPlugin("movie");
  DamageEverySample(*host, {"clip.wmv", "clip.m2p", "clip.m2v", "clip.ivf", "half.mov", "pcm.avi"});
}

}  // namespace

// qtnote through the plug-in contract on movies written by ffmpeg
// (tests/data/video/MAKE.md), and its atom walker on movies built here.
#include <gtest/gtest.h>
#include <zlib.h>

#include "VideoSamples.h"
#include "filters/qtnote/QtAtoms.h"
#include "platform/CodePage.h"

namespace {

using namespace qvtest;
using Bytes = std::vector<uint8_t>;

std::string TextAtEnd(const VideoResult& r, size_t length) {
  if (r.block.size() < length) return {};
  return std::string(r.block.end() - std::ptrdiff_t(length), r.block.end());
}

TEST(QtNote, DialogShowsItsBannerAndWhetherTheLibrariesArePresent) {
  auto host = LoadVideoPlugin("qtnote");
  const VideoDialogTop top = OpenVideoDialog(*host);
  EXPECT_EQ(top.status, "Rozšíření QuickTime je v tomto systému nainstalováno.");
  EXPECT_EQ(top.picture, (qv::ui::PixelSize{240, 40}));  // bitmap 103
}

TEST(QtNote, TitleAndDateAfterTheStrip) {
  auto host = LoadVideoPlugin("qtnote");
  ASSERT_TRUE(host);
  VideoResult r = DescribeVideo(*host, VideoFixture("titled.mov"));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.kind, 4u);
  // ffprobe: 160x120, 50 frames, 2 s; TAG:title A, TAG:date 2001.
  EXPECT_EQ(r.info.videoWidth, 160u);
  EXPECT_EQ(r.info.videoHeight, 120u);
  EXPECT_EQ(r.info.frameCount, 50u);
  EXPECT_EQ(r.info.duration, 20000000);
  EXPECT_DOUBLE_EQ(r.info.frameRate, 25.0);
  EXPECT_EQ(r.info.audioSamples, 0xFFFFFFFFu);
  EXPECT_EQ(r.VideoFormat(), "");
  EXPECT_EQ(r.info.flags, 2u);
  EXPECT_EQ(r.info.stripWidth, 500u);
  EXPECT_EQ(r.info.stripHeight, 75u);
  EXPECT_EQ(r.info.bits, 24u);
  // L = 10: CR LF "A" CR LF "2001" NUL.
  EXPECT_EQ(r.info.length, 500u * 75 * 3 + 10);
  ASSERT_EQ(r.block.size(), r.info.length);
  EXPECT_EQ(TextAtEnd(r, 10), std::string("\r\nA\r\n2001", 10));
}

TEST(QtNote, CzechTitleInTheCodePage) {
  auto host = LoadVideoPlugin("qtnote");
  VideoResult r = DescribeVideo(*host, VideoFixture("czech.mov"));
  ASSERT_EQ(r.ok, 1);
  std::string expected = "\r\n" + qv::Utf8ToAnsi("Příliš žluťoučký kůň");
  EXPECT_EQ(TextAtEnd(r, expected.size() + 1), expected + '\0');
  EXPECT_EQ(qv::AnsiToUtf8(expected), "\r\nPříliš žluťoučký kůň");
}

TEST(QtNote, ShortAndSoundOnlyMovies) {
  auto host = LoadVideoPlugin("qtnote");
  // 0.5 s: 13 frames, no whole second: rate and duration 0.
  VideoResult half = DescribeVideo(*host, VideoFixture("half.mov"));
  ASSERT_EQ(half.ok, 1);
  EXPECT_EQ(half.info.frameCount, 13u);
  EXPECT_EQ(half.info.frameRate, 0.0);
  EXPECT_EQ(half.info.duration, 0);
  EXPECT_EQ(half.info.flags, 0u);  // no user data: nothing after the strip
  EXPECT_EQ(half.info.length, 500u * 75 * 3);
  // Sound only: the track has no size, no strip; 44100 samples in 2 s.
  VideoResult sound = DescribeVideo(*host, VideoFixture("sound.mov"));
  ASSERT_EQ(sound.ok, 1);
  EXPECT_EQ(sound.info.videoWidth, 0u);
  EXPECT_EQ(sound.info.videoHeight, 0u);
  EXPECT_EQ(sound.info.stripWidth, 0u);
  EXPECT_EQ(sound.info.bits, 0u);
  EXPECT_EQ(sound.info.frameCount, 44100u);
  EXPECT_EQ(sound.info.duration, 20000000);
  EXPECT_TRUE(sound.block.empty());
  EXPECT_EQ(sound.info.length, 0u);
}

TEST(QtNote, GreyFramesStepByStep) {
  // 1000 samples: 6 % is sample 60, then each 22 % adds 220.
  auto host = LoadVideoPlugin("qtnote");
  VideoResult r = DescribeVideo(*host, VideoFixture("grey.mov"));
  ASSERT_EQ(r.ok, 1);
  ASSERT_EQ(r.info.stripWidth, 500u);
  const uint32_t frames[] = {60, 280, 500, 720, 940};
  for (uint32_t i = 0; i < 5; ++i)
    EXPECT_NEAR(r.FrameMean(i, 100), 16 + 2 * (frames[i] % 100), 1.0) << frames[i];
  // onlyinfo: the user data alone would be the block; this movie has none.
  auto info = LoadVideoPlugin("qtnote", {{"onlyinfo", 1}});
  VideoResult o = DescribeVideo(*info, VideoFixture("titled.mov"));
  ASSERT_EQ(o.ok, 1);
  EXPECT_EQ(o.info.stripWidth, 0u);
  EXPECT_EQ(o.info.length, 10u);
  EXPECT_EQ(o.block, Bytes({'\r', '\n', 'A', '\r', '\n', '2', '0', '0', '1', 0}));
}

TEST(QtNote, APictureIsAOneFrameMovie) {
  auto host = LoadVideoPlugin("qtnote");
  VideoResult r = DescribeVideo(*host, VideoFixture("picture.qti"));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.info.frameCount, 1u);
  EXPECT_EQ(r.info.videoWidth, 64u);
  EXPECT_EQ(r.info.videoHeight, 48u);
  ASSERT_EQ(r.info.stripWidth, 5u * 64);
  EXPECT_GT(r.Pixel(10, 2)[2], 200);    // red on top
  EXPECT_GT(r.Pixel(300, 45)[0], 150);  // blue below, in the last column too
  // Neither a movie nor a picture.
  EXPECT_EQ(DescribeVideo(*host, WriteFile("text.qt", "not a movie at all")).ok, 0);
  EXPECT_EQ(DescribeVideo(*host, VideoFixture("silent.avi")).ok, 0);
}

TEST(QtNote, DamagedFilesNeverCrash) {
  auto host = LoadVideoPlugin("qtnote");
  DamageEverySample(*host, {"titled.mov", "half.mov", "sound.mov", "picture.qti"});
}

// Atoms built here: size, type and payload.
Bytes Atom(const char* type, const Bytes& payload) {
  Bytes b;
  uint32_t size = uint32_t(payload.size() + 8);
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(size >> (8 * i)));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
Bytes Mvhd(uint32_t scale, uint32_t duration) {
  Bytes p(100, 0);
  auto s = Be32(scale), d = Be32(duration);
  std::copy(s.begin(), s.end(), p.begin() + 12);
  std::copy(d.begin(), d.end(), p.begin() + 16);
  return Atom("mvhd", p);
}
Bytes Track(uint32_t id, uint32_t width, uint32_t height, uint32_t samples, uint32_t tableEntries) {
  Bytes tkhd(84, 0);
  auto i = Be32(id), w = Be32(width << 16), h = Be32(height << 16);
  std::copy(i.begin(), i.end(), tkhd.begin() + 12);
  std::copy(w.begin(), w.end(), tkhd.begin() + 76);
  std::copy(h.begin(), h.end(), tkhd.begin() + 80);
  Bytes stsz = Cat({Be32(0), Be32(0), Be32(samples), Bytes(tableEntries * 4, 0)});
  return Atom("trak", Cat({Atom("tkhd", tkhd),
                           Atom("mdia", Atom("minf", Atom("stbl", Atom("stsz", stsz))))}));
}
Bytes TextItem(const char* type, uint16_t language, const Bytes& text) {
  return Atom(type, Cat({{uint8_t(text.size() >> 8), uint8_t(text.size()), uint8_t(language >> 8),
                          uint8_t(language)},
                         text}));
}

TEST(QtAtoms, TracksUserDataAndCompressedMovies) {
  Bytes udta = Atom(
      "udta", Cat({TextItem("\xA9"
                            "day",
                            0, {'1', '9', '9', '9'}),
                   // Mac Roman below language 0x400: 0x8A is a-umlaut.
                   TextItem("\xA9nam", 0, {0x8A, 'b'}), Atom("name", {'p', 'l', 'a', 'i', 'n'}),
                   // UTF-16 after a byte-order mark.
                   TextItem("\xA9"
                            "cmt",
                            0x55C4, {0xFE, 0xFF, 0x01, 0x61, 0, 'x'}),
                   TextItem("\xA9xyz", 0, {'n', 'o'})}));
  Bytes moov = Atom("moov", Cat({Mvhd(600, 1500), Track(1, 0, 0, 900, 900),
                                 Track(2, 320, 240, 50, 50), Track(3, 160, 120, 50, 50),
                                 // 1000 claimed, 10 entries held: 10.
                                 Track(4, 0, 0, 1000, 10), udta}));
  Bytes file = Cat({Atom("ftyp", {'q', 't', ' ', ' '}), moov});
  qv::qt::QtMovie movie;
  ASSERT_TRUE(qv::qt::ReadQtMovieBytes(file.data(), file.size(), &movie));
  EXPECT_EQ(movie.timeScale, 600u);
  EXPECT_EQ(movie.duration, 1500u);
  ASSERT_EQ(movie.tracks.size(), 4u);
  EXPECT_EQ(movie.tracks[3].samples, 10u);
  EXPECT_EQ(movie.tracks[1].width, 320u);
  // The sized tracks tie at 50 samples: the first; the 900-sample track has no size.
  EXPECT_EQ(qv::qt::ChooseTrack(movie), 1);
  EXPECT_EQ(qv::AnsiToUtf8(movie.userData), "\r\näb\r\n1999\r\nšx\r\nplain");

  // The same movie compressed: "cmov" with "dcom" zlib and "cmvd".
  Bytes packed(compressBound(uLong(moov.size())));
  uLongf packedSize = uLongf(packed.size());
  ASSERT_EQ(compress(packed.data(), &packedSize, moov.data(), uLong(moov.size())), Z_OK);
  packed.resize(packedSize);
  Bytes cmov =
      Atom("moov", Atom("cmov", Cat({Atom("dcom", {'z', 'l', 'i', 'b'}),
                                     Atom("cmvd", Cat({Be32(uint32_t(moov.size())), packed}))})));
  qv::qt::QtMovie inflated;
  ASSERT_TRUE(qv::qt::ReadQtMovieBytes(cmov.data(), cmov.size(), &inflated));
  EXPECT_EQ(inflated.userData, movie.userData);
  EXPECT_EQ(inflated.tracks.size(), 4u);

  // A 64-bit size, and size 0 (to the end).
  Bytes big = Cat({Be32(1),
                   {'m', 'o', 'o', 'v'},
                   Be32(0),
                   Be32(uint32_t(moov.size() + 8)),
                   Bytes(moov.begin() + 8, moov.end())});
  ASSERT_TRUE(qv::qt::ReadQtMovieBytes(big.data(), big.size(), &inflated));
  EXPECT_EQ(inflated.tracks.size(), 4u);
  Bytes toEnd = moov;
  std::fill(toEnd.begin(), toEnd.begin() + 4, 0);
  ASSERT_TRUE(qv::qt::ReadQtMovieBytes(toEnd.data(), toEnd.size(), &inflated));
  EXPECT_EQ(inflated.userData, movie.userData);
}

TEST(QtAtoms, DamagedAtoms) {
  Bytes moov = Atom("moov", Cat({Mvhd(600, 1500), Track(1, 320, 240, 50, 50),
                                 Atom("udta", TextItem("\xA9nam", 0, {'A'}))}));
  qv::qt::QtMovie movie;
  for (size_t at = 0; at + 4 <= moov.size(); at += 4) {
    Bytes damaged = moov;
    std::fill(damaged.begin() + std::ptrdiff_t(at), damaged.begin() + std::ptrdiff_t(at) + 4, 0xFF);
    (void)qv::qt::ReadQtMovieBytes(damaged.data(), damaged.size(), &movie);
  }
  for (size_t cut = 0; cut < moov.size(); ++cut)
    (void)qv::qt::ReadQtMovieBytes(moov.data(), cut, &movie);
  // A compressed movie claiming more than the cap, or not zlib, is refused.
  Bytes huge =
      Atom("moov", Atom("cmov", Cat({Atom("dcom", {'z', 'l', 'i', 'b'}),
                                     Atom("cmvd", Cat({Be32(0xFFFFFFFF), Bytes(20, 0)}))})));
  EXPECT_FALSE(qv::qt::ReadQtMovieBytes(huge.data(), huge.size(), &movie));
  // A text item whose length passes its atom: its bytes as they stand.
  Bytes odd = Atom("moov", Atom("udta", Atom("\xA9nam", {0x00, 0x40, 0, 0, 'h', 'i'})));
  ASSERT_TRUE(qv::qt::ReadQtMovieBytes(odd.data(), odd.size(), &movie));
  EXPECT_EQ(movie.userData, "\r\n");  // the first byte is NUL: an empty text
  EXPECT_EQ(qv::qt::ChooseTrack(movie), -1);
}

}  // namespace

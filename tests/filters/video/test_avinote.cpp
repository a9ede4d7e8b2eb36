// avinote through the plug-in contract on AVI files written by ffmpeg
// (tests/data/video/MAKE.md), its header reader on files built here, and the settings
// and configuration dialog that the three video filters share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "VideoSamples.h"
#include "filters/avinote/AviHeader.h"
#include "filters/common/CFrameSource.h"
#include "filters/common/FilterFile.h"
#include "filters/common/PreviewScale.h"
#include "filters/common/VideoDialog.h"
#include "platform/CodePage.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace qvtest;
using Bytes = std::vector<uint8_t>;

// Frame n of grey.avi is flat grey 16 + 2 * (n mod 100).
double GreyOf(uint32_t frame) { return 16 + 2 * (frame % 100); }

// With no settings written, the defaults give five columns, each 640x480 fitted into 100x75 (a 4:3
// frame fills it exactly), so the strip is 5 × 100 = 500 by 75. The chosen frames 60, 280, … 940
// are 6 % of the 1000 frames and then steps of 22 %.
TEST(AviNote, GreyFramesAtTheDefaultPositions) {
  auto host = LoadVideoPlugin("avinote");
  ASSERT_TRUE(host);
  VideoResult r = DescribeVideo(*host, VideoFixture("grey.avi"));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.kind, 4u);
  // ffprobe: mpeg4 "FMP4", 640x480, 25/1, nb_frames 1000, duration 40 s.
  EXPECT_EQ(r.VideoFormat(), "FMP4 24bit");
  EXPECT_EQ(r.AudioFormat(), "");
  EXPECT_EQ(r.info.videoWidth, 640u);
  EXPECT_EQ(r.info.videoHeight, 480u);
  EXPECT_DOUBLE_EQ(r.info.frameRate, 25.0);
  EXPECT_EQ(r.info.frameCount, 1000u);
  // 40 s gives 400000000, so the duration counts units of 100 ns (40 × 10,000,000).
  EXPECT_EQ(r.info.duration, 400000000);
  EXPECT_EQ(r.info.flags, 0u);
  EXPECT_EQ(r.info.stripWidth, 500u);
  EXPECT_EQ(r.info.stripHeight, 75u);
  EXPECT_EQ(r.info.bits, 24u);
  // Three bytes per pixel at 24 bits: 500 × 75 × 3 = 112500 bytes, which the copied block must
  // match exactly.
  EXPECT_EQ(r.info.length, 500u * 75 * 3);
  ASSERT_EQ(r.block.size(), r.info.length);
  // Frames 60, 280, 500, 720 and 940; neighbours differ by 2, so 1 off is still exact.
  const uint32_t frames[] = {60, 280, 500, 720, 940};
  // Column i covers strip x from 100·i to 100·i + 99, so FrameMean(i, 100) averages one decoded
  // frame over all three channels.
  for (uint32_t i = 0; i < 5; ++i)
    EXPECT_NEAR(r.FrameMean(i, 100), GreyOf(frames[i]), 1.0) << "frame " << frames[i];
}

// Only the first "FMP4" in the file is replaced, and the expected text keeps the lower case, so
// the format string carries the handler bytes as stored. One frame (and onlyinfo 0) keeps a single
// decoded column to check that decoding still works.
TEST(AviNote, TheHandlerComesFromTheStreamHeader) {
  Bytes bytes = ReadVideoBytes(VideoFixture("grey.avi"));
  std::string text(bytes.begin(), bytes.end());
  size_t at = text.find("FMP4");  // the "strh" handler comes before the "strf" compression
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 4, "divx");
  auto host = LoadVideoPlugin("avinote", {{"onlyinfo", 0}, {"frames", 1}});
  VideoResult r = DescribeVideo(*host, WriteFile("divx.avi", text));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.VideoFormat(), "divx 24bit");
  EXPECT_NEAR(r.FrameMean(0, 100), GreyOf(60), 1.0);
}

// The strip row is 500 × 3 = 1500 bytes and column i starts at byte 300·i. Each .bgr file is one
// 100x75 BGR frame, and the mean absolute difference per byte must stay under 3.
TEST(AviNote, ColumnsMatchFfmpegAreaScaling) {
  auto host = LoadVideoPlugin("avinote");
  VideoResult r = DescribeVideo(*host, VideoFixture("testsrc2.avi"));
  ASSERT_EQ(r.ok, 1);
  ASSERT_EQ(r.info.stripWidth, 500u);
  ASSERT_EQ(r.info.stripHeight, 75u);
  const int frames[] = {6, 28, 50, 72, 94};
  for (int i = 0; i < 5; ++i) {
    Bytes expected = ReadVideoBytes(VideoFixture("testsrc2_" + std::to_string(frames[i]) + ".bgr"));
    ASSERT_EQ(expected.size(), 100u * 75 * 3);
    double diff = 0;
    for (uint32_t y = 0; y < 75; ++y)
      for (uint32_t x = 0; x < 300; ++x)
        diff += std::abs(int(r.block[y * 1500 + i * 300 + x]) - int(expected[y * 300 + x]));
    EXPECT_LT(diff / (75 * 300), 3.0) << "frame " << frames[i];
  }
}

// Asked for small previews, the MPEG-4 decoder gives half the size (lowres); the reduced
// picture is the one a full-size decoding gives.
TEST(FrameSource, SmallerDecodingGivesTheSamePreview) {
  using qv::filter::CFrameSource;
  // A zeroed 40x30 BGR buffer that ReduceAreaAverage fills, with row stride 40 × 3.
  struct Decoded {
    uint32_t width = 0;
    Bytes reduced = Bytes(40 * 30 * 3);
  };
  // Each call opens its own CFrameSource and decodes the same stream time, so the two results
  // differ only in the size asked of the decoder.
  auto decode = [](uint32_t needWidth, uint32_t needHeight) {
    Decoded d;
    CFrameSource source;
    EXPECT_TRUE(source.Open(VideoFixture("testsrc2.avi").c_str(), "avi", false));
    EXPECT_TRUE(source.OpenDecoder(source.BestVideoStream(), needWidth, needHeight));
    EXPECT_EQ(source.DecodeAt(source.StreamTime(25000000)), CFrameSource::FrameStatus::Ok);
    d.width = source.Width();
    // The decoded picture is tightly packed BGR, so its stride is 3 × Width(), and it is reduced
    // to the same 40x30 in both cases.
    EXPECT_TRUE(qv::filter::ReduceAreaAverage(source.Bgr(), source.Width(), source.Height(),
                                              size_t(3) * source.Width(), d.reduced.data(), 40, 30,
                                              40 * 3));
    return d;
  };
  // Asking for 0 x 0 means no size is wanted, and the decoder keeps the full 320 width.
  const Decoded full = decode(0, 0), small = decode(40, 30);
  EXPECT_EQ(full.width, 320u);
  EXPECT_EQ(small.width, 160u);           // still four times the 40 wanted
  EXPECT_EQ(decode(41, 30).width, 320u);  // half of 320 would be under four times 41
  double diff = 0;
  for (size_t i = 0; i < full.reduced.size(); ++i)
    diff += std::abs(int(full.reduced[i]) - int(small.reduced[i]));
  EXPECT_LT(diff / double(full.reduced.size()), 3.0);
}

// A single host serves both files. The red/blue split between rows 2 and 45 of a 48-row frame
// shows the picture's orientation. Pixel gives B, G, R, so index 2 is red and index 0 is blue.
TEST(AviNote, RawPicturesComeOutTopRowFirst) {
  auto host = LoadVideoPlugin("avinote");
  struct Case {
    const char* file;
    const char* format;  // the handler is four NULs: only the bits remain
  } cases[] = {{"bgr24.avi", " 24bit"}, {"pal8.avi", " 8bit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    VideoResult r = DescribeVideo(*host, VideoFixture(c.file));
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.VideoFormat(), c.format);
    // The frames are 64 wide, so there are five columns of 64 and the strip is 320.
    EXPECT_EQ(r.info.stripWidth, 5u * 64);
    EXPECT_EQ(r.info.stripHeight, 48u);  // 64x48 is within 100x75: kept
    for (uint32_t i = 0; i < 5; ++i) {
      const uint8_t* top = r.Pixel(i * 64 + 10, 2);
      const uint8_t* bottom = r.Pixel(i * 64 + 10, 45);
      EXPECT_GT(top[2], 200);  // red on top
      EXPECT_LT(top[0], 50);
      EXPECT_GT(bottom[0], 150);  // blue below
      EXPECT_LT(bottom[2], 50);
    }
  }
}

// The expected sample counts are rate × length: 22050 × 2 s = 44100, and 22050 × 2.08 s (52 frames
// at 25 fps) = 45864.
TEST(AviNote, AudioStreams) {
  auto host = LoadVideoPlugin("avinote");
  struct Case {
    const char* file;
    const char* format;
    uint32_t channels, rate, bits, samples, frames;
  } cases[] = {
      // ffprobe: pcm_s16le 2 ch 22050 Hz 16 bits; 50 frames of 25 fps: 2 s.
      {"pcm.avi", "PCM", 2, 22050, 16, 44100, 50},
      // mp3 (tag 0x55) 1 ch 22050 Hz, bits_per_sample 0; 52 video frames: 2.08 s.
      {"mp3.avi", "MPEG Layer-3", 1, 22050, 0, 45864, 52},
      // No audio, right after files with audio: nothing carried over.
      {"silent.avi", "", 0, 0, 0, 0, 50},
  };
  // The files share one host, in this order, so the last case shows that audio facts are reset
  // between calls.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    VideoResult r = DescribeVideo(*host, VideoFixture(c.file));
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.AudioFormat(), c.format);
    EXPECT_EQ(r.info.audioChannels, c.channels);
    EXPECT_EQ(r.info.audioSampleRate, c.rate);
    EXPECT_EQ(r.info.audioBits, c.bits);
    EXPECT_EQ(r.info.audioSamples, c.samples);
    EXPECT_EQ(r.info.frameCount, c.frames);
    EXPECT_EQ(r.info.videoWidth, 160u);
  }
}

// Each case loads a new host under a settings key of its own, so values from one case never reach
// the next. A few worked results: 320x320 fits 640x480 as 320x240, giving two columns and a strip
// 640 wide. 1000 × 3 = 3000 exceeds 2048, so the defaults apply. Positions 50, 90 and 130 % of
// 1000 give frames 500, 900 and the last one (999).
TEST(AviNote, SettingsShapeThePreview) {
  struct Case {
    const char* what;
    std::map<std::string, uint32_t> values;
    uint32_t stripWidth, stripHeight;
    std::vector<uint32_t> frames;  // of grey.avi, one per column
  } cases[] = {
      {"onlyinfo", {{"onlyinfo", 1}}, 0, 0, {}},
      {"a video smaller than the minimum both ways",
       {{"minwidth", 641}, {"minheight", 481}},
       0,
       0,
       {}},
      {"smaller one way only", {{"minwidth", 641}}, 500, 75, {60}},
      {"position 100 is the last frame", {{"frames", 1}, {"position", 100}}, 100, 75, {999}},
      {"a stored count never reduced: past the end is the last frame",
       {{"frames", 3}, {"position", 50}, {"next_position", 40}},
       300,
       75,
       {500, 900, 999}},
      {"positions without frames are not read", {{"position", 50}}, 500, 75, {60, 280}},
      {"refused values take their defaults",
       {{"width", 0}, {"height", 5000}, {"frames", 1000}, {"minwidth", 0}},
       500,
       75,
       {60}},
      {"width x frames over 2048", {{"width", 1000}, {"frames", 3}}, 500, 75, {60}},
      {"a larger frame", {{"width", 320}, {"height", 320}, {"frames", 2}}, 640, 240, {60, 280}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto host = LoadVideoPlugin("avinote", c.values);
    VideoResult r = DescribeVideo(*host, VideoFixture("grey.avi"));
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.info.stripWidth, c.stripWidth);
    EXPECT_EQ(r.info.stripHeight, c.stripHeight);
    // A strip width of 0 means no preview. The format then has no " 24bit" suffix, bits is 0, and
    // the frame count still comes from the headers.
    if (c.stripWidth == 0) {
      EXPECT_TRUE(r.block.empty());
      EXPECT_EQ(r.info.length, 0u);
      EXPECT_EQ(r.info.bits, 0u);
      EXPECT_EQ(r.VideoFormat(), "FMP4");  // no frame was decoded
      EXPECT_EQ(r.info.frameCount, 1000u);
      continue;
    }
    // A 500-wide strip with fewer than three listed frames still holds the default five columns of
    // 100, and only the first columns are checked. Otherwise there is one column per listed frame,
    // e.g. 300 / 3 = 100 and 640 / 2 = 320.
    uint32_t frames = uint32_t(c.stripWidth == 500 && c.frames.size() < 3 ? 5 : c.frames.size());
    uint32_t w = c.stripWidth / frames;
    for (uint32_t i = 0; i < c.frames.size(); ++i)
      EXPECT_NEAR(r.FrameMean(i, w), GreyOf(c.frames[i]), 1.0) << "column " << i;
  }
}

// A RIFF chunk; LIST and RIFF take their type as the first four data bytes.
void Chunk(Bytes* b, const char* id, const Bytes& data, uint32_t size = 0xFFFFFFFE) {
  // RIFF sizes are little-endian 32-bit values written after the four-character id.
  b->insert(b->end(), id, id + 4);
  // 0xFFFFFFFE means "use the data length". An explicit size lets a test write a size that
  // disagrees with the data.
  uint32_t n = size == 0xFFFFFFFE ? uint32_t(data.size()) : size;
  for (int i = 0; i < 4; ++i) b->push_back(uint8_t(n >> (8 * i)));
  b->insert(b->end(), data.begin(), data.end());
  // Odd-length data gets one pad byte, which the stored size does not count.
  if (data.size() & 1) b->push_back(0);
}
// The four type bytes become the start of the chunk data, ahead of the children.
Bytes List(const char* type, const Bytes& children) {
  Bytes data(type, type + 4);
  data.insert(data.end(), children.begin(), children.end());
  return data;
}
// Each value is written as four little-endian bytes, and then the buffer is padded with zeros, or
// cut, to exactly size bytes.
Bytes Le32s(std::initializer_list<uint32_t> values, size_t size) {
  Bytes b;
  for (uint32_t v : values)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  b.resize(size, 0);
  return b;
}
Bytes StreamHeader(const char* type, const char* handler, uint32_t scale, uint32_t rate,
                   uint32_t length) {
  // A 56-byte stream header: type at 0, handler at 4, scale at 20, rate at 24, length at 32. The
  // first two zeros are then overwritten by the type and handler bytes.
  Bytes h = Le32s({0, 0, 0, 0, 0, scale, rate, 0, length}, 56);
  std::memcpy(h.data(), type, 4);
  std::memcpy(h.data() + 4, handler, 4);
  return h;
}

bool ReadHeaders(const Bytes& file, qv::avi::AviFacts* facts) {
  // The memory is opened with "rb", which is why the const_cast is used. FilePtr closes the
  // stream, and a failed fmemopen makes the read return false.
  qv::filter::FilePtr f(fmemopen(const_cast<uint8_t*>(file.data()), file.size(), "rb"));
  return f && qv::avi::ReadAviHeaders(f.get(), facts);
}

TEST(AviHeader, StreamsFormatsAndDamage) {
  Bytes strlVideo, strlAudio, hdrl, movi, riff;
  Chunk(&strlVideo, "strh", StreamHeader("vids", "XVID", 1, 25, 250));
  // The bitmap header is 40 bytes with width 320 and height −240. 0x00180001 packs planes 1 in the
  // low half and a bit count of 0x18 = 24 in the high half.
  Chunk(&strlVideo, "strf", Le32s({40, 320, uint32_t(-240), 0x00180001}, 40));
  Chunk(&strlAudio, "strh", StreamHeader("auds", "\0\0\0\0", 1, 8000, 8000));
  // A 12-byte wave format: the bits and extra size past its end read as 0.
  Chunk(&strlAudio, "strf", Le32s({0x00020055, 8000, 1000}, 12));
  // avih gives 40000 µs per frame (25 fps), 250 total frames at index 4 and 2 streams at index 6.
  Chunk(&hdrl, "avih", Le32s({40000, 0, 0, 0, 250, 0, 2, 0, 0, 0}, 56));  // width 0: strf's
  Chunk(&hdrl, "LIST", List("strl", strlVideo));
  Chunk(&hdrl, "LIST", List("strl", strlAudio));
  Bytes odml;
  // The OpenDML dmlh count of 777 replaces the 250 from avih, as totalFrames shows.
  Chunk(&odml, "dmlh", Le32s({777}, 4));
  Chunk(&hdrl, "LIST", List("odml", odml));
  Bytes body;
  Chunk(&body, "LIST", List("hdrl", hdrl));
  Chunk(&riff, "RIFF", List("AVI ", body));

  qv::avi::AviFacts facts;
  ASSERT_TRUE(ReadHeaders(riff, &facts));
  EXPECT_EQ(facts.width, 320u);
  EXPECT_EQ(facts.height, 240u);  // top-down: negative in the bitmap header
  EXPECT_EQ(facts.totalFrames, 777u);
  EXPECT_EQ(std::string(facts.video.handler, 4), "XVID");
  EXPECT_EQ(facts.bitCount, 24u);
  // Stream indexes follow the order of the strl lists: video first, then audio.
  EXPECT_EQ(facts.video.index, 0);
  EXPECT_EQ(facts.audio.index, 1);
  EXPECT_EQ(facts.formatTag, 0x55u);
  EXPECT_EQ(facts.channels, 2u);
  EXPECT_EQ(facts.samplesPerSecond, 8000u);
  EXPECT_EQ(facts.bitsPerSample, 0u);
  EXPECT_EQ(facts.extraSize, 0u);

  // Sizes past their parent, 0xFFFFFFFF, truncation: read within the file, no crash.
  for (size_t at : {size_t(4), size_t(16), size_t(28), size_t(100), size_t(140)}) {
    // The offsets hit the RIFF size (4), the hdrl LIST size (16), the avih size (28), the id of
    // the first strh (100) and that header's length field (140).
    Bytes damaged = riff;
    std::memset(damaged.data() + at, 0xFF, 4);
    (void)ReadHeaders(damaged, &facts);
  }
  // Cuts every 7 bytes. The same facts object is reused, and any accepted prefix must still report
  // at most 24 bits.
  for (size_t cut = 1; cut < riff.size(); cut += 7) {
    Bytes part(riff.begin(), riff.begin() + std::ptrdiff_t(cut));
    if (ReadHeaders(part, &facts)) {
      EXPECT_LE(facts.bitCount, 24u);
    }
  }
  // A well-formed RIFF header whose form type is WAVE rather than "AVI " is rejected.
  EXPECT_FALSE(ReadHeaders(Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, &facts));
}

TEST(AviNote, ZeroRateAndScaleGiveNoRate) {
  // strh scale at offset 20, rate at 24 of the first "strh" of grey.avi.
  Bytes bytes = ReadVideoBytes(VideoFixture("pcm.avi"));
  std::string text(bytes.begin(), bytes.end());
  auto host = LoadVideoPlugin("avinote", {{"onlyinfo", 1}});
  // strh + 8 skips the chunk id and size, so fields 20 and 24 are the scale and rate of the first
  // stream header found. onlyinfo 1 keeps decoding out of the way.
  for (size_t field : {size_t(20), size_t(24)}) {
    std::string patched = text;
    size_t strh = patched.find("strh");
    ASSERT_NE(strh, std::string::npos);
    std::memset(&patched[strh + 8 + field], 0, 4);
    VideoResult r = DescribeVideo(*host, WriteFile("zero.avi", patched));
    if (r.ok != 1) continue;  // FFmpeg may refuse such a stream; then nothing is divided
    EXPECT_EQ(r.info.frameRate, 0.0);
    EXPECT_EQ(r.info.duration, 0);
    EXPECT_EQ(r.info.audioSamples, 0u);
  }
}

TEST(AviNote, DamagedFilesNeverCrash) {
  auto host = LoadVideoPlugin("avinote");
  DamageEverySample(*host, {"silent.avi", "pcm.avi", "bgr24.avi", "pal8.avi", "mp3.avi"});
  // The three inputs are empty, a bare "RIFF", and a RIFF whose size is 0xFFFFFFFF followed by an
  // "AVI " form and a LIST id with no size. All three must return 0.
  for (const char* bytes : {"", "RIFF",
                            "RIFF\xff\xff\xff\xff"
                            "AVI LIST"}) {
    VideoResult r = DescribeVideo(*host, WriteFile("small.avi", bytes));
    EXPECT_EQ(r.ok, 0);
  }
  // A QuickTime file is refused with 0 as well.
  EXPECT_EQ(DescribeVideo(*host, VideoFixture("titled.mov")).ok, 0);
}

// The configuration dialog shared by the three video filters, driven by control number.
struct DialogCase {
  const char* what;
  // Text typed into each control, keyed by control id. storedFrames is the "frames" value expected
  // after OK.
  std::map<int, std::string> entries;
  bool accepted;
  uint32_t storedFrames;
};

TEST(VideoDialog, OkRulesAndReductions) {
  using namespace qv::filter;
  // Worked cases: positions 50, 70 and 90 fit within 100 %, so 5 frames become 3. Width 410 × the
  // default 5 frames = 2050, which is over 2048. Width 1 keeps 101 frames under the width limit,
  // so only the frame-count rule refuses that case.
  const DialogCase cases[] = {
      {"defaults", {}, true, 5},
      {"reduced to the positions within 100 %",
       {{kIdVideoPosition, "50"}, {kIdVideoNextPosition, "20"}},
       true,
       3},
      {"next 0: as entered", {{kIdVideoNextPosition, "0"}, {kIdVideoFrames, "7"}}, true, 7},
      {"position 100: one frame", {{kIdVideoPosition, "100"}}, true, 1},
      {"width 0", {{kIdVideoWidth, "0"}}, false, 0},
      {"height 2049", {{kIdVideoHeight, "2049"}}, false, 0},
      {"minimum width 0", {{kIdVideoMinWidth, "0"}}, false, 0},
      {"position 101", {{kIdVideoPosition, "101"}}, false, 0},
      {"next 101", {{kIdVideoNextPosition, "101"}}, false, 0},
      {"frames 0", {{kIdVideoFrames, "0"}}, false, 0},
      {"frames 101", {{kIdVideoFrames, "101"}, {kIdVideoWidth, "1"}}, false, 0},
      {"width x frames 2050", {{kIdVideoWidth, "410"}}, false, 0},
      {"width x frames 2048", {{kIdVideoWidth, "2048"}, {kIdVideoFrames, "1"}}, true, 1},
      {"empty edit", {{kIdVideoHeight, ""}}, false, 0},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto host = LoadVideoPlugin("avinote");
    std::vector<qv::ui::MessageBoxRequest> boxes;
    qv::ui::SetMessageBoxScript([&](const qv::ui::MessageBoxRequest& m) {
      boxes.push_back(m);
      return qv::MsgAnswer::Ok;
    });
    bool ended = false;
    std::string openedWidth;
    qv::ui::SetDialogScript([&](int id, qv::ui::IDialogControls& controls) {
      EXPECT_EQ(id, 102);
      openedWidth = controls.Text(kIdVideoWidth);
      EXPECT_FALSE(controls.Has(kIdVideoStatus));   // avinote shows no library status
      EXPECT_FALSE(controls.Has(kIdVideoPicture));  // nor a banner
      for (const auto& [control, text] : c.entries) controls.SetText(control, text);
      // Checking onlyinfo tells whether anything was stored: it reads 1 after OK and keeps Init's
      // 0 when the entries are refused.
      controls.SetChecked(kIdVideoOnlyInfo, true);
      ended = controls.Press(qv::ui::kIdOk);
    });
    EXPECT_EQ(host->Info()->Configure(nullptr), 0);
    qv::ui::SetDialogScript({});
    qv::ui::SetMessageBoxScript({});
    // The dialog opens showing the stored default width of 100.
    EXPECT_EQ(openedWidth, "100");
    EXPECT_EQ(ended, c.accepted);
    qv::Registry registry(RegistryDir());
    auto frames = registry.GetDword(qv::Hive::CurrentUser, host->Info()->settingsKey, "frames");
    auto onlyInfo = registry.GetDword(qv::Hive::CurrentUser, host->Info()->settingsKey, "onlyinfo");
    if (c.accepted) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(frames, c.storedFrames);
      EXPECT_EQ(onlyInfo, 1u);
    } else {
      // A refused OK shows exactly one error box with the filter's caption, and its text starts
      // with the invalid-entry message.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(qv::AnsiToUtf8(boxes[0].caption), "AVI Video Filtr");
      EXPECT_EQ(boxes[0].icon, qv::MsgIcon::Error);
      EXPECT_EQ(qv::AnsiToUtf8(boxes[0].text).rfind("Chybně zadané údaje!", 0), 0u);
      EXPECT_EQ(onlyInfo, 0u);  // the defaults written by Init stay
    }
  }
}

// Cancel after typing 2 frames leaves the stored 5, and the preview still comes out as five
// columns 100 wide.
TEST(VideoDialog, CancelStoresNothing) {
  auto host = LoadVideoPlugin("avinote");
  qv::ui::SetDialogScript([&](int, qv::ui::IDialogControls& controls) {
    controls.SetText(qv::filter::kIdVideoFrames, "2");
    controls.Press(qv::ui::kIdCancel);
  });
  EXPECT_EQ(host->Info()->Configure(nullptr), 0);
  qv::ui::SetDialogScript({});
  qv::Registry registry(RegistryDir());
  EXPECT_EQ(registry.GetDword(qv::Hive::CurrentUser, host->Info()->settingsKey, "frames"), 5u);
  VideoResult r = DescribeVideo(*host, VideoFixture("silent.avi"));
  EXPECT_EQ(r.info.stripWidth, 500u);
}

}  // namespace

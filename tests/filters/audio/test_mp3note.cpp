// mp3note through the plug-in contract: real files made by lame, twolame, id3v2 and
// eyeD3 (tests/data/audio/MAKE.md), and small files built here for the cases those
// tools cannot make (ID3 version 2.2, extended headers, hostile sizes).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AudioSamples.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"

namespace {

using namespace qvtest;
using Bytes = std::vector<uint8_t>;

constexpr int kIdNoDetails = 1000;
constexpr int kIdPreferId3v2 = 1001;

// MPEG 1 Layer III, 128 kbit/s, 44100 Hz, no padding, stereo: frames of 417 bytes.
const Bytes kStereo128 = {0xFF, 0xFB, 0x90, 0x04};

void Append(Bytes* b, const Bytes& more) { b->insert(b->end(), more.begin(), more.end()); }
void Append(Bytes* b, const std::string& s) { b->insert(b->end(), s.begin(), s.end()); }

Bytes Synchsafe(uint32_t v) {
  return {uint8_t(v >> 21 & 0x7F), uint8_t(v >> 14 & 0x7F), uint8_t(v >> 7 & 0x7F),
          uint8_t(v & 0x7F)};
}
Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// A frame of a version 3/4 tag: identifier, size, two flag bytes, payload.
Bytes Frame(uint8_t major, const std::string& id, const Bytes& payload) {
  Bytes f(id.begin(), id.end());
  Append(&f, major == 4 ? Synchsafe(uint32_t(payload.size())) : Be32(uint32_t(payload.size())));
  Append(&f, Bytes{0, 0});
  Append(&f, payload);
  return f;
}
Bytes Text(const std::string& s, uint8_t encoding = 0) {
  Bytes b{encoding};
  Append(&b, s);
  return b;
}
Bytes Tag(uint8_t major, const Bytes& body, uint8_t flags = 0) {
  Bytes t{'I', 'D', '3', major, 0, flags};
  Append(&t, Synchsafe(uint32_t(body.size())));
  Append(&t, body);
  return t;
}
// `frames` frames of 417 bytes after the tag.
Bytes WithAudio(Bytes file, size_t frames = 3) {
  for (size_t i = 0; i < frames; ++i) {
    Append(&file, kStereo128);
    file.resize(file.size() + 413, 0);
  }
  return file;
}

std::string Utf8(const std::string& ansi) { return qv::AnsiToUtf8(ansi); }

const char* const kCbr128Details =
    "00:01, 128kbps/44100Hz\r\n\r\nDetails:\r\n\r\n"
    "MPEG Audio information:\r\n"
    "Version:\t\tMPEG 1.0 Layer III\r\n"
    "Bitrate:\t\t128 kbps\r\n"
    "Frequency:\t44100 Hz\r\n"
    "Frames:\t\t41\r\n"
    "Length:\t\t00:01\r\n"
    "Mode:\t\tSingle Channel\r\n"
    "Emphasis:\t-\r\n"
    "Copyright (c):\tNo\r\n"
    "Original:\t\tYes\r\n";

TEST(Mp3Note, DescriptorAndRecordChecks) {
  qv::CFilterHost host;
  ASSERT_TRUE(host.Load(PluginPath("mp3note"))) << host.Error();
  FilterPlugInfo* info = host.MutableInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->size, sizeof(FilterPlugInfo));
  EXPECT_EQ(info->version, 0x101u);
  EXPECT_STREQ(info->masks, "*.mp3/*.mp2");
  EXPECT_EQ(info->settingsKey[0], '\0');
  for (uint8_t b : info->reserved) EXPECT_EQ(b, 0);
  std::strcpy(info->settingsKey, "Host");
  ASSERT_EQ(info->Init(), 1);
  EXPECT_STREQ(info->settingsKey, "Host\\{A53354AF-B338-4671-9463-2188CE0999A9}");
  // The defaults are written at once when the key does not exist.
  EXPECT_EQ(qv::Registry::Instance().GetDword(qv::Hive::CurrentUser, info->settingsKey, "id3v2"),
            1u);
  EXPECT_EQ(
      qv::Registry::Instance().GetDword(qv::Hive::CurrentUser, info->settingsKey, "nodetails"), 0u);

  FilterRequest request{};
  request.size = 263;
  std::strcpy(request.path, AudioFixture("cbr128.mp3").c_str());
  FilterResult result{};
  result.size = sizeof result;
  EXPECT_EQ(info->Process(&request, &result), 0);
  EXPECT_EQ(result.kind, 0u);
  EXPECT_EQ(result.data, nullptr);
  result.size = 21;
  EXPECT_EQ(info->FreeResult(&result), 0);
  info->Done();
}

TEST(Mp3Note, ConstantBitrateFileWithoutTags) {
  auto host = LoadPluginWithOwnKey("mp3note");
  auto r = Describe(*host, AudioFixture("cbr128.mp3"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.kind, 1u);
  EXPECT_EQ(r.text, kCbr128Details);
  EXPECT_EQ(r.length, r.text.size() + 1);
  ASSERT_TRUE(r.hasInfo);
  EXPECT_EQ(r.info.length, r.length);
  EXPECT_EQ(r.info.reserved1, 0u);
  EXPECT_EQ(r.info.reserved2, 0u);
}

TEST(Mp3Note, OtherVersionsAndLayers) {
  auto host = LoadPluginWithOwnKey("mp3note");
  struct Case {
    const char* file;
    const char* summary;
    const char* lines;
  } cases[] = {
      {"mpeg2.mp3", "00:01, 32kbps/22050Hz",
       "Version:\t\tMPEG 2.0 Layer III\r\nBitrate:\t\t32 kbps\r\nFrequency:\t22050 Hz\r\n"
       "Frames:\t\t41\r\n"},
      {"layer2.mp2", "00:01, 64kbps/32000Hz",
       "Version:\t\tMPEG 1.0 Layer II\r\nBitrate:\t\t64 kbps\r\nFrequency:\t32000 Hz\r\n"
       "Frames:\t\t28\r\n"},
      {"vbr.mp3", "00:01, ~39kbps/44100Hz",
       "Version:\t\tMPEG 1.0 Layer III\r\nBitrate:\t\tVariable, average 39 kbps\r\n"
       "Frequency:\t44100 Hz\r\nFrames:\t\t40\r\n"},
  };
  for (const Case& c : cases) {
    auto r = Describe(*host, AudioFixture(c.file));
    EXPECT_EQ(r.ok, 1) << c.file;
    EXPECT_EQ(r.text.substr(0, r.text.find("\r\n")), c.summary) << c.file;
    EXPECT_NE(r.text.find(c.lines), std::string::npos) << c.file << "\n" << r.text;
  }
}

TEST(Mp3Note, Id3v1Tags) {
  auto host = LoadPluginWithOwnKey("mp3note");
  auto r = Describe(*host, AudioFixture("id3v1.mp3"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text.substr(0, r.text.find("\r\n")),
            "Some Artist - Some Title (00:01) - Some Album - [2001], 128kbps/44100Hz");
  EXPECT_NE(r.text.find("Original:\t\tYes\r\n\r\nID3 Tag v1.0:\r\nTitle:\t\tSome Title\r\n"
                        "Author:\t\tSome Artist\r\nAlbum:\t\tSome Album\r\nYear:\t\t2001\r\n"
                        "Genre:\t\tRock\r\nComments:\tA comment\r\n"),
            std::string::npos)
      << r.text;

  r = Describe(*host, AudioFixture("id3v11.mp3"));  // track 7, genre byte 200
  EXPECT_EQ(r.text.substr(0, r.text.find("\r\n")),
            "Artist Eleven - Track Seven (00:01), 128kbps/44100Hz");
  EXPECT_NE(r.text.find("ID3 Tag v1.1:\r\nTitle:\t\tTrack Seven\r\nAuthor:\t\tArtist Eleven\r\n"
                        "Track:\t\t7\r\n"),
            std::string::npos)
      << r.text;
  EXPECT_EQ(r.text.find("Genre:"), std::string::npos);

  r = Describe(*host, AudioFixture("id3v1_artist.mp3"));
  EXPECT_EQ(r.text.substr(0, r.text.find("\r\n")), "Only Artist, 128kbps/44100Hz");
}

TEST(Mp3Note, Id3v23TagOfVariableBitrateFile) {
  auto host = LoadPluginWithOwnKey("mp3note");
  auto r = Describe(*host, AudioFixture("id3v23.mp3"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text.substr(0, r.text.find("\r\n")),
            "V2 Artist - V2 Title (00:01) - V2 Album - [2003], ~39kbps/44100Hz");
  const char* tagLines =
      "Original:\t\tYes\r\n\r\nID3 Tag v2.3:\r\n"
      "Title:\t\tV2 Title\r\nAuthor:\t\tV2 Artist\r\nAlbum:\t\tV2 Album\r\nYear:\t\t2003\r\n"
      "Genre:\t\tRock\r\nTrack:\t\t3/9\r\nComments:\tdesc - v2 comment\r\n"
      "Composer:\t\tA Composer\r\nPublisher:\tA Publisher\r\n"
      "Official artist/performer URL: http://example.org/artist\r\n";
  EXPECT_NE(r.text.find(tagLines), std::string::npos) << r.text;
  EXPECT_TRUE(r.text.ends_with("http://example.org/artist\r\n"));
}

TEST(Mp3Note, Id3v24Utf16IsConvertedToTheCodePage) {
  auto host = LoadPluginWithOwnKey("mp3note");
  auto r = Describe(*host, AudioFixture("id3v24_utf16.mp3"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(Utf8(r.text.substr(0, r.text.find("\r\n"))),
            "Žluťoučký kůň - Příliš (00:01) - Ódy, 128kbps/44100Hz");
  EXPECT_NE(Utf8(r.text).find("ID3 Tag v2.4:\r\nTitle:\t\tPříliš\r\nAuthor:\t\tŽluťoučký kůň\r\n"
                              "Album:\t\tÓdy\r\nGenre:\t\tRock\r\n"),
            std::string::npos);
}

TEST(Mp3Note, ChoiceBetweenVersion1AndVersion2) {
  auto host = LoadPluginWithOwnKey("mp3note");
  // Version 2 preferred: its empty title is taken from the version-1 tag.
  auto r = Describe(*host, AudioFixture("both_tags.mp3"));
  EXPECT_EQ(r.text.substr(0, r.text.find("\r\n")),
            "V2 Artist - V1 Title (00:01) - V2 Album, 128kbps/44100Hz");
  EXPECT_NE(r.text.find("ID3 Tag v2.3:\r\nTitle:\t\tV1 Title\r\n"), std::string::npos);

  // "id3v2" = 0 through the configuration dialog: the version-1 tag alone.
  EXPECT_EQ(ConfigureChecks(*host, {{kIdPreferId3v2, false}}, qv::ui::kIdOk,
                            [](auto& c) {
                              EXPECT_TRUE(c.Checked(kIdPreferId3v2));
                              EXPECT_FALSE(c.Checked(kIdNoDetails));
                            }),
            0);
  r = Describe(*host, AudioFixture("both_tags.mp3"));
  EXPECT_EQ(r.text.substr(0, r.text.find("\r\n")), "V1 Artist - V1 Title (00:01), 128kbps/44100Hz");
  EXPECT_NE(r.text.find("ID3 Tag v1.0:"), std::string::npos);
  // With only a version-2 tag, that tag is used all the same.
  r = Describe(*host, AudioFixture("id3v23.mp3"));
  EXPECT_NE(r.text.find("ID3 Tag v2.3:"), std::string::npos);
}

TEST(Mp3Note, NoDetailsAndCancel) {
  auto host = LoadPluginWithOwnKey("mp3note");
  ConfigureChecks(*host, {{kIdNoDetails, true}}, qv::ui::kIdCancel);
  EXPECT_EQ(Describe(*host, AudioFixture("cbr128.mp3")).text, kCbr128Details);

  ConfigureChecks(*host, {{kIdNoDetails, true}}, qv::ui::kIdOk);
  auto r = Describe(*host, AudioFixture("cbr128.mp3"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, "00:01, 128kbps/44100Hz");
  EXPECT_EQ(r.length, 23u);
  std::string key = host->Info()->settingsKey;
  EXPECT_EQ(qv::Registry::Instance().GetDword(qv::Hive::CurrentUser, key, "nodetails"), 1u);
}

TEST(Mp3Note, LengthFrameCountAndXingAverage) {
  auto host = LoadPluginWithOwnKey("mp3note");
  Bytes cbr = kStereo128;
  cbr.resize(4170000, 0);  // 10000 frames of 417 bytes
  auto r = DescribeBytes(*host, cbr, "cbr.mp3");
  EXPECT_EQ(r.ok, 1);
  EXPECT_TRUE(r.text.starts_with("04:20, 128kbps/44100Hz\r\n")) << r.text;
  EXPECT_NE(r.text.find("Frames:\t\t10000\r\n"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("Mode:\t\tStereo\r\n"), std::string::npos);

  Bytes vbr = kStereo128;
  vbr.resize(36, 0);  // stereo MPEG 1: 32 bytes of side information
  Append(&vbr, std::string("Xing"));
  Append(&vbr, Be32(1));
  Append(&vbr, Be32(8000));
  vbr.resize(4170000, 0);
  r = DescribeBytes(*host, vbr, "vbr.mp3");
  EXPECT_TRUE(r.text.starts_with("03:29, ~159kbps/44100Hz\r\n")) << r.text;
  EXPECT_NE(r.text.find("Bitrate:\t\tVariable, average 159 kbps\r\n"), std::string::npos);
  EXPECT_NE(r.text.find("Frames:\t\t8000\r\n"), std::string::npos);
}

TEST(Mp3Note, FrameSearch) {
  auto host = LoadPluginWithOwnKey("mp3note");
  // FF FF at the start is not a header; the scan finds the real one 2 bytes further.
  Bytes file = {0xFF, 0xFF};
  Append(&file, WithAudio({}));
  auto r = DescribeBytes(*host, file);
  EXPECT_EQ(r.ok, 1);
  EXPECT_TRUE(r.text.starts_with("00:00, 128kbps/44100Hz")) << r.text;
  // No valid header anywhere (free format, bad sampling index): no description.
  EXPECT_EQ(DescribeBytes(*host, {0xFF, 0xFB, 0x00, 0x04, 0xFF, 0xFB, 0x9C, 0x04, 0, 0}).ok, 0);
  // Tags alone are not enough.
  EXPECT_EQ(DescribeBytes(*host, Tag(3, Frame(3, "TIT2", Text("Only a tag")))).ok, 0);
  EXPECT_EQ(DescribeBytes(*host, {}).ok, 0);
  EXPECT_EQ(Describe(*host, ScratchDir() + "/missing.mp3").ok, 0);
}

std::string TagSummary(qv::CFilterHost& host, const Bytes& tag) {
  auto r = DescribeBytes(host, WithAudio(tag));
  EXPECT_EQ(r.ok, 1);
  return r.text.substr(0, r.text.find(", 128kbps"));
}

TEST(Mp3Note, Id3v2FramesBuiltByHand) {
  auto host = LoadPluginWithOwnKey("mp3note");
  // Version 2.2: three-letter identifiers and sizes.
  Bytes v22 = {'T', 'P', '1', 0, 0, 5, 0, 'A', 'u', 't', 'h'};
  Append(&v22, Bytes{'T', 'T', '2', 0, 0, 3, 0, 'T', 'i'});
  EXPECT_EQ(TagSummary(*host, Tag(2, v22)), "Auth - Ti (00:00)");

  // Version 2.3 extended header (big-endian size of what follows), then padding,
  // which is stepped over header by header.
  Bytes ext3 = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
  Append(&ext3, Frame(3, "TPE1", Text("Ext3")));
  ext3.resize(ext3.size() + 40, 0);
  EXPECT_EQ(TagSummary(*host, Tag(3, ext3, 0x40)), "Ext3");

  // Version 2.4 extended header (synchsafe size of the whole header), synchsafe sizes.
  Bytes ext4 = {0, 0, 0, 6, 1, 0};
  Append(&ext4, Frame(4, "TPE1", Text(std::string(200, 'x'))));
  EXPECT_EQ(TagSummary(*host, Tag(4, ext4, 0x40)), std::string(200, 'x'));

  // UTF-16 with a big-endian mark; a character outside the code page becomes "-".
  Bytes be = {1, 0xFE, 0xFF, 0x00, 'O', 0x65, 0xE5, 0x00, 'k', 0x00, ' '};
  EXPECT_EQ(TagSummary(*host, Tag(4, Frame(4, "TPE1", be))), "O-k");
  // UTF-8 (encoding 3) is converted as well.
  EXPECT_EQ(Utf8(TagSummary(*host, Tag(4, Frame(4, "TPE1", Text("Dvořák\r\nx", 3))))), "Dvořák  x");
  // A UTF-16 text without its mark is dropped.
  EXPECT_EQ(TagSummary(*host, Tag(3, Frame(3, "TPE1", Bytes{1, 'A'}))), "00:00");
  // A text of blanks gives an empty slot and no line.
  auto r = DescribeBytes(*host, WithAudio(Tag(3, Frame(3, "TIT2", Text("    ")))));
  EXPECT_EQ(r.text.find("Title:"), std::string::npos);
  EXPECT_NE(r.text.find("ID3 Tag v2.3:\r\n"), std::string::npos) << r.text;
}

TEST(Mp3Note, Id3v2GenreAndTwoPartFrames) {
  auto host = LoadPluginWithOwnKey("mp3note");
  struct Case {
    std::string genre;
    const char* line;
  } cases[] = {{"(17)", "Genre:\t\tRock\r\n"},
               {"(17)Hard", "Genre:\t\tHard\r\n"},
               {"Jazzy", "Genre:\t\tJazzy\r\n"},
               {"17", "Genre:\t\t17\r\n"},
               {"(200)", nullptr}};
  for (const Case& c : cases) {
    auto r = DescribeBytes(*host, WithAudio(Tag(3, Frame(3, "TCON", Text(c.genre)))));
    if (c.line) {
      EXPECT_NE(r.text.find(c.line), std::string::npos) << c.genre << r.text;
    } else {
      EXPECT_EQ(r.text.find("Genre:"), std::string::npos) << c.genre;
    }
  }
  Bytes body = Frame(3, "COMM", Bytes{0, 'e', 'n', 'g', 0, 'n', 'o', ' ', 'd', 'e', 's', 'c'});
  Append(&body, Frame(3, "TXXX", Bytes{0, 'K', 'e', 'y', 0, 'V', 'a', 'l'}));
  Append(&body, Frame(3, "WXXX", Bytes{1, 0xFF, 0xFE, 'L', 0, 0, 0, 'h', 't', 't', 'p'}));
  Append(&body, Frame(3, "WPAY", Bytes{'p', 'a', 'y'}));
  Append(&body, Frame(3, "TPE1", Text("First")));
  Append(&body, Frame(3, "TPE1", Text("Second")));  // the later frame wins
  auto r = DescribeBytes(*host, WithAudio(Tag(3, body)));
  EXPECT_TRUE(r.text.starts_with("Second, ")) << r.text;
  EXPECT_NE(r.text.find("Comments:\tno desc\r\nKey - Val\r\nPayment URL: pay\r\nL - http\r\n"),
            std::string::npos)
      << r.text;
}

TEST(Mp3Note, HostileTagSizes) {
  auto host = LoadPluginWithOwnKey("mp3note");
  // A tag that claims 256 MB in a file of a few KB: the audio search starts behind the
  // claimed tag, finds nothing, and nothing huge is allocated.
  Bytes huge = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
  Append(&huge, WithAudio({}));
  EXPECT_EQ(DescribeBytes(*host, huge).ok, 0);
  // A frame that claims more than the file holds ends the frame loop; the frames read
  // before it stay, and the audio after the tag is still described.
  Bytes body = Frame(3, "TPE1", Text("Kept"));
  Bytes big = {'T', 'I', 'T', '2'};
  Append(&big, Be32(0xFFFFFFF0u));
  Append(&big, Bytes{0, 0, 0, 'x'});
  Append(&body, big);
  auto r = DescribeBytes(*host, WithAudio(Tag(3, body)));
  EXPECT_EQ(r.ok, 1);
  EXPECT_TRUE(r.text.starts_with("Kept, ")) << r.text;
  // A version-2.4 frame whose synchsafe size is the largest possible.
  Bytes body4 = {'T', 'P', 'E', '1', 0x7F, 0x7F, 0x7F, 0x7F, 0, 0, 0, 'y'};
  EXPECT_EQ(DescribeBytes(*host, WithAudio(Tag(4, body4))).ok, 1);
}

TEST(Mp3Note, DamagedSamplesNeverCrash) {
  auto host = LoadPluginWithOwnKey("mp3note");
  DamageEverySample(*host,
                    {"cbr128.mp3", "vbr.mp3", "id3v23.mp3", "id3v24_utf16.mp3", "layer2.mp2"});
}

}  // namespace

// oggnote through the plug-in contract, on files made by oggenc (tests/data/audio/MAKE.md;
// the expected values are those ogginfo reports).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioSamples.h"
#include "platform/CodePage.h"

namespace {

using namespace qvtest;

// The vendor string of the comments.ogg fixture; the expected text prints it verbatim on its own
// line between the tag rows and the "Další informace" block.
constexpr const char* kVendor = "Xiph.Org libVorbis I 20200704 (Reducing Environment)";

// Turns the plug-in's code-page output back into UTF-8, so expectations with Czech letters can be
// written as UTF-8 literals.
std::string Utf8(const std::string& ansi) { return qv::AnsiToUtf8(ansi); }

// The full text of comments.ogg is checked: the summary line, the stream rows, the tag rows in a
// fixed order (an empty album still gets its row), the vendor, and comments no row takes.
TEST(OggNote, CommentsInAnyLetterCase) {
  auto host = LoadPluginWithOwnKey("oggnote");
  ASSERT_TRUE(host);
  EXPECT_STREQ(host->Info()->masks, "*.ogg");
  auto r = Describe(*host, AudioFixture("comments.ogg"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.kind, 1u);
  // artist=A is replaced by the later Artist=Second; TITLEX=1 matches no row.
  EXPECT_EQ(Utf8(r.text),
            std::string("Second - T (00:01) - [2002], 128kbps/44100Hz\r\n"
                        "\r\nDetaily:\r\n\r\n"
                        "Verze:\t\t0\r\nNominálně bitů/s:\t128 kbps\r\nFrekvence:\t44100 Hz\r\n"
                        "Kanalů:\t\t1\r\nDélka:\t\t00:01\r\nSamplů:\t\t44100\r\n\r\n"
                        "Název:\t\tT\r\nAutor:\t\tSecond\r\nAlbum:\t\t\r\nDatum:\t\t2002\r\n"
                        "Styl:\t\tRock\r\n\r\n") +
                kVendor + "\r\n\r\nDalší informace:\r\n\r\nTITLEX=1\r\n");
  // The length counts the terminating zero, so it is one more than the text size.
  EXPECT_EQ(r.length, r.text.size() + 1);
  EXPECT_EQ(r.info.length, r.length);
}

TEST(OggNote, Utf8CommentsInTheCodePage) {
  auto host = LoadPluginWithOwnKey("oggnote");
  ASSERT_TRUE(host);
  auto r = Describe(*host, AudioFixture("czech.ogg"));
  EXPECT_EQ(r.ok, 1);
  // The CJK character is not in windows-1250.
  EXPECT_EQ(Utf8(r.text.substr(0, r.text.find(" (00:01)"))), "Žluťoučký kůň ? - Kočka na plotě");
}

// plain.ogg has no title and no extra comments, so the summary is length and bitrate alone and no
// "Další" block follows.
TEST(OggNote, SummaryWithoutTitleOrComments) {
  auto host = LoadPluginWithOwnKey("oggnote");
  auto r = Describe(*host, AudioFixture("plain.ogg"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text.substr(0, r.text.find("\r\n") + 2), "00:01, 128kbps/44100Hz\r\n");
  EXPECT_EQ(r.text.find("Další"), std::string::npos);

  // With only a date and a track, the summary still starts with the " - " between the empty artist
  // and title, and the details show "Stopa" 4.
  r = Describe(*host, AudioFixture("date_only.ogg"));
  EXPECT_EQ(r.text.substr(0, r.text.find("\r\n") + 2), " - [1999], 128kbps/44100Hz\r\n");
  EXPECT_NE(Utf8(r.text).find("Datum:\t\t1999\r\nStopa:\t\t4\r\n\r\n"), std::string::npos)
      << Utf8(r.text);

  // Check 1000 starts unchecked; setting it and pressing OK leaves the summary line alone, which
  // keeps its trailing line break.
  ConfigureChecks(*host, {{1000, true}}, qv::ui::kIdOk,
                  [](auto& c) { EXPECT_FALSE(c.Checked(1000)); });
  r = Describe(*host, AudioFixture("comments.ogg"));
  EXPECT_EQ(r.text, "Second - T (00:01) - [2002], 128kbps/44100Hz\r\n");
}

// A WAV file, a missing path, empty input and a stream cut after 200 bytes all give no
// description.
TEST(OggNote, NotAnOggVorbisStream) {
  auto host = LoadPluginWithOwnKey("oggnote");
  EXPECT_EQ(Describe(*host, AudioFixture("pcm16.wav")).ok, 0);
  EXPECT_EQ(Describe(*host, ScratchDir() + "/missing.ogg").ok, 0);
  EXPECT_EQ(DescribeBytes(*host, {}).ok, 0);
  std::vector<uint8_t> head = ReadBytes(AudioFixture("plain.ogg"));
  head.resize(200);  // the identification header without the rest
  EXPECT_EQ(DescribeBytes(*host, head).ok, 0);
}

TEST(OggNote, DamagedSamplesNeverCrash) {
  auto host = LoadPluginWithOwnKey("oggnote");
  DamageEverySample(*host, {"comments.ogg", "plain.ogg"});
}

}  // namespace

// wavnote through the plug-in contract: WAV files written by sox (tests/data/audio/MAKE.md)
// and RIFF files built here for sizes and codings sox does not write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioSamples.h"

namespace {

using namespace qvtest;
using Bytes = std::vector<uint8_t>;

void Put32(Bytes* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(uint8_t(v >> (8 * i)));
}
void Put16(Bytes* b, uint16_t v) {
  b->push_back(uint8_t(v));
  b->push_back(uint8_t(v >> 8));
}
void Chunk(Bytes* b, const char* id, uint32_t size, const Bytes& data = {}) {
  b->insert(b->end(), id, id + 4);
  Put32(b, size);
  b->insert(b->end(), data.begin(), data.end());
}
Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes f;
  Put16(&f, tag);
  Put16(&f, channels);
  Put32(&f, rate);
  Put32(&f, rate * channels * bits / 8);
  Put16(&f, uint16_t(channels * bits / 8));
  Put16(&f, bits);
  return f;
}
// RIFF WAVE with the given chunks; `riffSize` 0 means the true size.
Bytes Wave(const Bytes& chunks, uint32_t riffSize = 0) {
  Bytes b;
  Chunk(&b, "RIFF", riffSize ? riffSize : uint32_t(chunks.size() + 4));
  b.insert(b.end(), {'W', 'A', 'V', 'E'});
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}

TEST(WavNote, FilesWrittenBySox) {
  auto host = LoadPluginWithOwnKey("wavnote");
  ASSERT_TRUE(host);
  struct Case {
    const char* file;
    const char* summary;
  } cases[] = {
      {"pcm16.wav", "(00:01) 16bps/8000Hz, Mono (PCM)"},
      {"stereo.wav", "(00:00) 16bps/44100Hz, Stereo (PCM)"},
      {"alaw.wav", "(00:01) 8bps/8000Hz, Mono (CCITT A-Law)"},
      // 4-bit ADPCM: bits / 8 is 0, so the length is 0.
      {"ima_adpcm.wav", "(00:00) 4bps/8000Hz, Mono (IMA ADPCM)"},
      {"ms_adpcm.wav", "(00:00) 4bps/8000Hz, Mono (Microsoft ADPCM)"},
      // GSM states 0 bits per sample: the summary leaves the bits out.
      {"gsm.wav", "(00:00) 8000Hz, Mono (GSM 6.10)"},
  };
  for (const Case& c : cases) {
    auto r = Describe(*host, AudioFixture(c.file));
    EXPECT_EQ(r.ok, 1) << c.file;
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.text.substr(0, r.text.find("\r\n")), c.summary) << c.file;
  }
  auto r = Describe(*host, AudioFixture("pcm16.wav"));
  EXPECT_EQ(r.text,
            "(00:01) 16bps/8000Hz, Mono (PCM)\r\n\r\nDetails:\r\n\r\n"
            "Information about WAV Audio:\r\nCompression:\tPCM\r\nBitrate:\t16 bps\r\n"
            "Frequency:\t8000 Hz\r\nMode:\t\tMono\r\n");
  EXPECT_EQ(r.length, r.text.size() + 1);
  EXPECT_EQ(r.info.length, r.length);
}

TEST(WavNote, LengthsAndCodingNames) {
  auto host = LoadPluginWithOwnKey("wavnote");
  Bytes chunks;
  Chunk(&chunks, "fmt ", 16, Fmt(1, 2, 44100, 16));
  Chunk(&chunks, "data", 10584000);  // one minute; the data itself need not be there
  EXPECT_EQ(DescribeBytes(*host, Wave(chunks)).text.substr(0, 35),
            "(01:00) 16bps/44100Hz, Stereo (PCM)");

  chunks.clear();
  Chunk(&chunks, "fmt ", 16, Fmt(1, 1, 8000, 8));
  Chunk(&chunks, "data", 8000 * 3725);
  EXPECT_TRUE(DescribeBytes(*host, Wave(chunks)).text.starts_with("(01:02:05) 8bps/8000Hz, Mono"));

  // A tag the codec list does not know, with its extra bytes; a chunk before "fmt ".
  chunks.clear();
  Chunk(&chunks, "LIST", 3, {'a', 'b', 'c', 0});  // odd size: one pad byte
  Bytes fmt = Fmt(0x1234, 1, 22050, 16);
  Put16(&fmt, 2);
  fmt.insert(fmt.end(), {7, 7});
  Chunk(&chunks, "fmt ", 20, fmt);
  Chunk(&chunks, "data", 44100);
  EXPECT_EQ(DescribeBytes(*host, Wave(chunks)).text.substr(0, 34),
            "(00:01) 16bps/22050Hz, Mono (?)\r\n\r");
}

TEST(WavNote, NoDetails) {
  auto host = LoadPluginWithOwnKey("wavnote");
  ConfigureChecks(*host, {{1000, true}}, qv::ui::kIdOk);
  auto r = Describe(*host, AudioFixture("stereo.wav"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, "(00:00) 16bps/44100Hz, Stereo (PCM)");
}

TEST(WavNote, RejectedFiles) {
  auto host = LoadPluginWithOwnKey("wavnote");
  Bytes fmt14 = Fmt(1, 1, 8000, 16);
  fmt14.resize(14);
  Bytes old;
  Chunk(&old, "fmt ", 14, fmt14);
  Chunk(&old, "data", 4, {0, 0, 0, 0});

  Bytes noData;
  Chunk(&noData, "fmt ", 16, Fmt(1, 1, 8000, 16));

  // A chunk claiming 4 GB before "data": the search stops at the end of the file.
  Bytes hugeChunk;
  Chunk(&hugeChunk, "fmt ", 16, Fmt(1, 1, 8000, 16));
  Chunk(&hugeChunk, "junk", 0xFFFFFFFF, {1, 2, 3});
  Chunk(&hugeChunk, "data", 4, {0, 0, 0, 0});

  // Extra bytes that would reach beyond the "fmt " chunk.
  Bytes badExtra;
  Bytes f = Fmt(2, 1, 8000, 4);
  Put16(&f, 0xFFFF);
  Chunk(&badExtra, "fmt ", 18, f);
  Chunk(&badExtra, "data", 4, {0, 0, 0, 0});

  Bytes notWave = Wave(noData);
  notWave[8] = 'A';
  const Bytes cases[] = {
      Wave(old), Wave(noData), Wave(hugeChunk),     Wave(badExtra), Wave(noData, 0xFFFFFFFF),
      notWave,   {},           {'R', 'I', 'F', 'F'}};
  for (const Bytes& bytes : cases) {
    auto r = DescribeBytes(*host, bytes);
    EXPECT_EQ(r.ok, 0) << bytes.size();
    EXPECT_EQ(r.text, "");
  }
  EXPECT_EQ(Describe(*host, ScratchDir() + "/missing.wav").ok, 0);
}

TEST(WavNote, DamagedSamplesNeverCrash) {
  auto host = LoadPluginWithOwnKey("wavnote");
  DamageEverySample(*host, {"pcm16.wav", "ms_adpcm.wav", "alaw.wav", "gsm.wav"});
}

}  // namespace

// modnote through the plug-in contract. XM, S3M and MOD files come from Debian game
// data (tests/data/audio/MAKE.md, values as openmpt123 reports them); IT, STM, 669 and
// MTM headers are built here: no installable tool writes those formats and none of the
// packaged game data carries them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AudioSamples.h"
#include "platform/CodePage.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace qvtest;
using Bytes = std::vector<uint8_t>;

std::string Expected(const std::string& title, int patterns, int samples, int instruments) {
  return qv::Utf8ToAnsi(title + "\r\n\r\nDetaily:\r\n\r\nNázev:\t\t" + title + "\r\nPatternů:\t\t" +
                        std::to_string(patterns) + "\r\nSamplů:\t\t" + std::to_string(samples) +
                        "\r\nInstrumentů:\t" + std::to_string(instruments) + "\r\n");
}

void Put(Bytes* b, size_t at, const std::string& s) {
  if (b->size() < at + s.size()) b->resize(at + s.size(), 0);
  std::memcpy(b->data() + at, s.data(), s.size());
}
void Put16(Bytes* b, size_t at, uint16_t v) {
  Put(b, at, std::string{char(v & 0xFF), char(v >> 8)});
}
void Put8(Bytes* b, size_t at, uint8_t v) { Put(b, at, std::string(1, char(v))); }

TEST(ModNote, ModulesFromGameData) {
  auto host = LoadPluginWithOwnKey("modnote");
  auto r = Describe(*host, AudioFixture("dali.xm"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, Expected("dali4", 4, 0, 19));
  EXPECT_EQ(r.length, r.text.size() + 1);

  r = Describe(*host, AudioFixture("ritam.s3m"));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, Expected("", 10, 19, 0));

  // A MOD whose 20-byte title is padded with NULs is not recognised: the text with an
  // empty title and zero counts is attached all the same, and Process returns 0.
  r = Describe(*host, AudioFixture("high-score.mod"));
  EXPECT_EQ(r.ok, 0);
  EXPECT_EQ(r.text, Expected("", 0, 0, 0));
}

TEST(ModNote, EveryFormatReader) {
  auto host = LoadPluginWithOwnKey("modnote");
  Bytes it;
  Put(&it, 0, "IMPM");
  Put(&it, 4, "Impulse song");
  Put16(&it, 34, 3);
  Put16(&it, 36, 12);
  Put16(&it, 38, 40);

  Bytes stm;
  Put(&stm, 0, "A very long STM title");  // 21 characters: 19 are kept
  Put8(&stm, 28, 0x1A);
  Put8(&stm, 29, 2);
  Put8(&stm, 33, 9);

  Bytes s3m;
  Put(&s3m, 0, std::string(30, 'S'));  // 27 characters kept
  Put8(&s3m, 28, 0x1A);
  Put8(&s3m, 29, 16);
  Put16(&s3m, 34, 5);
  Put16(&s3m, 36, 6);
  Put(&s3m, 44, "SCRM");

  Bytes six;
  Put(&six, 0, "if");
  Put(&six, 2, std::string(5, ' ') + "Message text   ");
  Put8(&six, 110, 7);
  Put8(&six, 111, 8);

  Bytes mtm;
  Put(&mtm, 0, "MTM");
  Put8(&mtm, 3, 0x10);
  Put(&mtm, 4, "MultiTracker module title");
  Put8(&mtm, 26, 11);
  Put8(&mtm, 30, 13);

  Bytes mod;
  Put(&mod, 0, "Nineteen characters");
  Put(&mod, 1080, "M.K.");

  // Byte 29 is 16 but "SCRM" is missing: neither S3M nor STM; the MOD reader takes it.
  Bytes notS3m = s3m;
  Put(&notS3m, 0, "Printable 19 chars!");
  Put8(&notS3m, 19, 0);
  Put(&notS3m, 44, "XXXX");

  struct Case {
    const char* name;
    Bytes bytes;
    std::string text;
  } cases[] = {
      {"it", it, Expected("Impulse song", 40, 12, 3)},
      {"stm", stm, Expected("A very long STM tit", 9, 0, 0)},
      {"s3m", s3m, Expected(std::string(27, 'S'), 6, 5, 0)},
      {"669", six, Expected("Message text", 8, 7, 0)},
      {"mtm", mtm, Expected("MultiTracker module", 11, 13, 0)},
      {"mod", mod, Expected("Nineteen characters", 0, 0, 0)},
      {"not s3m", notS3m, Expected("Printable 19 chars!", 0, 0, 0)},
  };
  for (const Case& c : cases) {
    auto r = DescribeBytes(*host, c.bytes);
    EXPECT_EQ(r.ok, 1) << c.name;
    EXPECT_EQ(r.text, c.text) << c.name;
  }
}

TEST(ModNote, ShortAndUnknownFiles) {
  auto host = LoadPluginWithOwnKey("modnote");
  // A recognised header with the fields cut off: recognised, nothing more filled.
  auto r = DescribeBytes(*host, {'I', 'M', 'P', 'M', 'S', 'o'});
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, Expected("", 0, 0, 0));
  Bytes xm;
  Put(&xm, 0, "Extended Module: Title padded      ");
  Put8(&xm, 37, 0x1A);
  Put16(&xm, 70, 2);
  r = DescribeBytes(*host, xm);
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, Expected("Title padded", 2, 0, 0));

  for (const Bytes& bytes : {Bytes{}, Bytes{'M', 'T'}, Bytes(200, 0xFF)}) {
    r = DescribeBytes(*host, bytes);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.text, Expected("", 0, 0, 0));
  }
  r = Describe(*host, ScratchDir() + "/missing.xm");
  EXPECT_EQ(r.ok, 0);
  EXPECT_EQ(r.kind, 1u);
  EXPECT_EQ(r.text, "");
}

TEST(ModNote, ConfigureSaysThereIsNothingToSet) {
  auto host = LoadPluginWithOwnKey("modnote");
  std::vector<qv::ui::MessageBoxRequest> boxes;
  qv::ui::SetMessageBoxScript([&](const qv::ui::MessageBoxRequest& box) {
    boxes.push_back(box);
    return qv::ui::DefaultAnswer(box.buttons);
  });
  EXPECT_EQ(host->Info()->Configure(nullptr), 0);
  EXPECT_EQ(host->Info()->About(nullptr), 0);
  qv::ui::SetMessageBoxScript({});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Tento filtr nelze konfigurovat.");
  EXPECT_EQ(boxes[0].caption, "Module Info Filtr - Konfigurace");
  EXPECT_EQ(boxes[1].caption, "O Module Info Filtru");
  EXPECT_EQ(boxes[1].text.rfind("Module Info Filtr\n\n", 0), 0u);
}

TEST(ModNote, DamagedSamplesNeverCrash) {
  auto host = LoadPluginWithOwnKey("modnote");
  DamageEverySample(*host, {"dali.xm", "ritam.s3m", "high-score.mod"});
}

}  // namespace

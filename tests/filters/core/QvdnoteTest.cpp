/*
 * Builds catalogue files byte by byte and checks the Czech text the qvdnote plug-in writes for
 * them: first the header facts, then the names of the volumes it can reach. Build lays out an
 * 80-byte header, then a table of `slots` 32-bit offsets, then one 356-byte block per volume that
 * starts with the volume's name. Describe loads the plug-in, runs it on a written file, checks the
 * length bookkeeping and returns the text as UTF-8. The tests cover a normal catalogue, flags with
 * no volumes, input that must be refused, and damaged offsets and counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PluginFixture.h"
#include "platform/CodePage.h"

namespace {

using namespace qvtest;

// The bytes go in little-endian order and overwrite bytes already in the string, so the caller
// must have sized `s` to reach at + 4 first.
void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

// 2001-02-03 04:05:06 UTC as FILETIME.
constexpr uint64_t kCreated = (981173106ULL + 11644473600ULL) * 10000000ULL;

// The defaults make a catalogue the plug-in accepts. The fields land in the header words at 4, 8,
// 12 and 16 and in byte 28.
struct Catalogue {
  uint32_t version = 0x102;
  uint32_t slots = 1000;
  std::vector<std::string> volumes;
  bool password = false;
  bool readOnly = false;
  std::string magic = "QVDB";
};

// Header, volume position table, then one 324-byte name block (plus 32 bytes of
// record) per volume.
std::string Build(const Catalogue& c) {
  // The slot table starts right after this 80-byte header, so volume i's offset sits at 80 + 4 *
  // i. With 1000 slots, for example, the first name block begins at 80 + 4000 = 4080.
  std::string s(80, '\0');
  s.replace(0, 4, c.magic);
  PutU32(s, 4, c.version);
  PutU32(s, 8, c.slots);
  PutU32(s, 12, uint32_t(c.volumes.size()));
  PutU32(s, 16, c.readOnly ? 1 : 0);
  PutU32(s, 20, uint32_t(kCreated));
  PutU32(s, 24, uint32_t(kCreated >> 32));
  if (c.password) s[28] = 0x5A;
  // Table slots past the volume count stay zero.
  s.append(size_t(c.slots) * 4, '\0');
  for (size_t i = 0; i < c.volumes.size(); ++i) {
    // The offset is taken before the block is appended, so it points at the block's first byte.
    PutU32(s, 80 + i * 4, uint32_t(s.size()));
    std::string block(324 + 32, '\0');
    block.replace(0, c.volumes[i].size(), c.volumes[i]);
    s += block;
  }
  return s;
}

// On success the reported length counts a terminating zero. On failure the info stays attached but
// empty.
std::string Describe(const std::string& bytes, int32_t* ok = nullptr) {
  auto host = LoadPlugin("qvdnote");
  Described d = qvtest::Describe(*host, WriteFile("c.qvd", bytes));
  if (ok) *ok = d.ok;
  if (d.ok) {
    EXPECT_EQ(d.length, d.text.size() + 1);
    EXPECT_EQ(d.info.length, d.length);
  } else {
    EXPECT_TRUE(d.hasInfo);  // the empty TextInfo stays attached until FreeResult
    EXPECT_EQ(d.info.length, 0u);
  }
  return qv::AnsiToUtf8(d.text);
}

TEST(Qvdnote, DescribesHeaderAndVolumeNames) {
  Catalogue c;
  // The accented name is stored in the ANSI code page, so the expected UTF-8 text also checks the
  // conversion back.
  c.volumes = {"Disk C", "CD Hudba", qv::Utf8ToAnsi("Zálohy")};
  c.slots = 1000;
  EXPECT_EQ(Describe(Build(c)),
            "Informace o databázi:\r\n"
            "\tVytvořena:\t\t3.2.2001, 4:05:06\r\n"
            "\tPočet jednotek:\t\t3\r\n"
            "\tMaximální počet jednotek:\t1 000\r\n"
            "\tHeslo nastaveno:\t\tNe\r\n"
            "\tPouze ke čtení:\t\tNe\r\n"
            "\r\n"
            "Obsahuje tyto jednotky:\r\n"
            "\tDisk C\r\n\tCD Hudba\r\n\tZálohy\r\n");
}

TEST(Qvdnote, PasswordReadOnlyAndNoVolumes) {
  Catalogue c;
  c.slots = 0;
  c.password = true;
  c.readOnly = true;
  std::string text = Describe(Build(c));
  EXPECT_NE(text.find("\tHeslo nastaveno:\t\tAno\r\n"), std::string::npos);
  EXPECT_NE(text.find("\tPouze ke čtení:\t\tAno\r\n"), std::string::npos);
  EXPECT_NE(text.find("\tMaximální počet jednotek:\t0\r\n"), std::string::npos);
  // With no volumes, the list and its heading are left out entirely.
  EXPECT_EQ(text.find("Obsahuje"), std::string::npos);
}

// Versions 0x1FF and 0x200 bracket the upper end of the accepted range. Each truncation removes
// one byte or one slot from a file that would otherwise pass.
TEST(Qvdnote, RefusesWhatIsNoCatalogueItKnows) {
  Catalogue good;
  good.volumes = {"A"};
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"other magic", [&] { Catalogue c = good; c.magic = "QVDX"; return Build(c); }()},
      {"version 0x200", [&] { Catalogue c = good; c.version = 0x200; return Build(c); }()},
      {"short header", Build(good).substr(0, 79)},
      {"table cut short", Build(good).substr(0, 80 + 999 * 4)},
      {"table larger than any file", [&] {
         std::string s = Build(good);
         // With this slot count the table would need more bytes than any file can hold.
         PutU32(s, 8, 0xFFFFFFFF);
         return s;
       }()},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    // `ok` starts at 1, so a refusal has to write 0 for the check to pass.
    int32_t ok = 1;
    Describe(c.bytes, &ok);
    EXPECT_EQ(ok, 0) << c.what;
  }
  int32_t ok = 0;
  Catalogue old = good;
  old.version = 0x1FF;
  Describe(Build(old), &ok);
  EXPECT_EQ(ok, 1);
}

TEST(Qvdnote, UnreachableVolumesAreLeftOutAndTheCountStaysInTheTable) {
  Catalogue c;
  c.slots = 3;
  c.volumes = {"First", "Second"};
  std::string s = Build(c);
  // Three slots end the table at 92, which is the first block's offset.
  PutU32(s, 84, 0x7FFFFFF0);        // second record beyond the end
  PutU32(s, 12, 50);                // more volumes than slots
  // The first name fills its whole 324 bytes with no zero and is still printed in full.
  s.replace(80 + 3 * 4, 324, std::string(324, 'N'));  // first name without terminator
  std::string text = Describe(s);
  EXPECT_NE(text.find("\tPočet jednotek:\t\t50\r\n"), std::string::npos);
  EXPECT_NE(text.find("Obsahuje tyto jednotky:\r\n\t" + std::string(324, 'N') + "\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("Second"), std::string::npos);
}

}  // namespace

// vqfnote through the plug-in contract. No program that writes TwinVQ files is
// packaged for this system, so the files are built here: the "TWIN" magic and version,
// a "COMM" chunk, text chunks and "DATA", as such files are laid out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioSamples.h"
#include "platform/CodePage.h"

namespace {

using namespace qvtest;
using Bytes = std::vector<uint8_t>;

void Chunk(Bytes* b, const char* id, const std::string& data, uint32_t size = UINT32_MAX) {
  if (size == UINT32_MAX) size = uint32_t(data.size());
  b->insert(b->end(), id, id + 4);
  for (int shift = 24; shift >= 0; shift -= 8) b->push_back(uint8_t(size >> shift));
  b->insert(b->end(), data.begin(), data.end());
}
Bytes Start() {
  Bytes b = {'T', 'W', 'I', 'N', '9', '7', '0', '1', '2', '0', '0', '0', 0, 0, 0, 0x40};
  Chunk(&b, "COMM", std::string("\x00\x00\x00\x01\x00\x00\x00\x30\x00\x00\x00\x16", 12));
  return b;
}
Bytes WithData(Bytes b) {
  Chunk(&b, "DSIZ", std::string("\x00\x00\x10\x00", 4));
  Chunk(&b, "DATA", std::string(64, '\x55'));
  return b;
}
std::string Ansi(const std::string& utf8) { return qv::Utf8ToAnsi(utf8); }

TEST(VqfNote, SummaryAndDetails) {
  auto host = LoadPluginWithOwnKey("vqfnote");
  ASSERT_TRUE(host);
  EXPECT_STREQ(host->Info()->masks, "*.vqf");
  Bytes b = Start();
  Chunk(&b, "NAME", "T");
  Chunk(&b, "AUTH", "A");
  Chunk(&b, "ALBM", "B");
  Chunk(&b, "LABL", "X");
  Chunk(&b, "(c) ", std::string("Holder\0junk", 11));
  auto r = DescribeBytes(*host, WithData(b));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, Ansi("A - T  - B\r\n\r\nDetaily:\r\n\r\nNázev:\t\tT\r\nAutor:\t\tA\r\n"
                         "Album:\t\tB\r\nCopyright:\tHolder\r\nLABL: X\r\n"));
  EXPECT_EQ(r.info.length, r.text.size() + 1);

  // Title and album without an author; chunks in any order are shown in table order.
  b = Start();
  Chunk(&b, "ALBM", "A");
  Chunk(&b, "FILE", "orig.wav");
  Chunk(&b, "NAME", "T");
  r = DescribeBytes(*host, WithData(b));
  EXPECT_EQ(r.text, Ansi(" - T  - A\r\n\r\nDetaily:\r\n\r\nNázev:\t\tT\r\nAlbum:\t\tA\r\n"
                         "Orig. jm. souboru:\torig.wav\r\n"));

  ConfigureChecks(*host, {{1000, true}}, qv::ui::kIdOk);
  EXPECT_EQ(DescribeBytes(*host, WithData(b)).text, " - T  - A\r\n");
}

TEST(VqfNote, ScanRules) {
  auto host = LoadPluginWithOwnKey("vqfnote");
  // A text chunk above 8192 bytes is not read; the scan slides on from 1 byte after
  // its header start, over its data, to the next chunk.
  Bytes b = Start();
  Chunk(&b, "NAME", std::string(9000, 'x'));
  Chunk(&b, "AUTH", "Author");
  auto r = DescribeBytes(*host, WithData(b));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, Ansi("Author\r\n\r\nDetaily:\r\n\r\nAutor:\t\tAuthor\r\n"));

  // No known chunk in the first 64000 bytes: no description.
  b = Start();
  b.resize(b.size() + 64100, 0);
  Chunk(&b, "NAME", "Late");
  EXPECT_EQ(DescribeBytes(*host, WithData(b)).ok, 0);

  // A known chunk early and no "DATA" at all: the scan ends at the end of the file.
  b = Start();
  Chunk(&b, "NAME", "Early");
  b.resize(b.size() + 300000, 0);
  r = DescribeBytes(*host, b);
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text.substr(0, 10), " - Early \r");
}

TEST(VqfNote, RejectedFiles) {
  auto host = LoadPluginWithOwnKey("vqfnote");
  Bytes cut = Start();
  Chunk(&cut, "NAME", "short", 100);  // claims more than the file holds
  // A text chunk claiming almost 4 GB is not read; with no other known chunk there is nothing
  // to describe, as for a file that holds no known chunk before "DATA".
  Bytes hostile = Start();
  Chunk(&hostile, "AUTH", "", 0xFFFFFFFE);
  const Bytes cases[] = {cut, hostile,         WithData(Start()),
                         {},  {'T', 'W', 'I'}, {'R', 'I', 'F', 'F', 0, 0, 0, 0}};
  for (const Bytes& bytes : cases) EXPECT_EQ(DescribeBytes(*host, bytes).ok, 0) << bytes.size();
  EXPECT_EQ(Describe(*host, ScratchDir() + "/missing.vqf").ok, 0);
}

}  // namespace

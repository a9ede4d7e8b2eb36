// wmanote through the plug-in contract: files made by ffmpeg (tests/data/wma, MAKE.md
// there has exiftool's report) and ASF headers built here for the typed values.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "ExeBuilder.h"
#include "PluginFixture.h"
#include "platform/CodePage.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace qvtest;
using Guid = std::array<uint8_t, 16>;

std::string Ansi(const std::string& utf8) { return qv::Utf8ToAnsi(utf8); }

Bytes Fixture(const char* name) {
  return ReadBytes(std::string(QV_TEST_DATA_DIR) + "/wma/" + name);
}

Guid MakeGuid(uint32_t d1, uint16_t d2, uint16_t d3, uint64_t d4) {
  Guid g{};
  // The first three fields are stored little-endian and the last eight bytes big-endian: d1
  // 0x75B22630 gives the bytes 30 26 B2 75.
  for (int i = 0; i < 4; ++i) g[i] = uint8_t(d1 >> (8 * i));
  for (int i = 0; i < 2; ++i) g[4 + i] = uint8_t(d2 >> (8 * i));
  for (int i = 0; i < 2; ++i) g[6 + i] = uint8_t(d3 >> (8 * i));
  for (int i = 0; i < 8; ++i) g[8 + i] = uint8_t(d4 >> (8 * (7 - i)));
  return g;
}
const Guid kHeader = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
const Guid kFileProperties = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365);
const Guid kStreamBitrate = MakeGuid(0x7BF875CE, 0x468D, 0x11D1, 0x8D82006097C9A2B2);
const Guid kContentDescription = MakeGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
const Guid kExtendedContent = MakeGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);
const Guid kContentBranding = MakeGuid(0x2211B3FA, 0xBD23, 0x11D2, 0xB4B700A0C955FC6E);
const Guid kContentEncryption = MakeGuid(0x2211B3FB, 0xBD23, 0x11D2, 0xB4B700A0C955FC6E);
const Guid kHeaderExtension = MakeGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365);
const Guid kMetadata = MakeGuid(0xC5F8CBEA, 0x5BAF, 0x4877, 0x8467AA8C44FA4CCA);
const Guid kMetadataLibrary = MakeGuid(0x44231C94, 0x9498, 0x49D1, 0xA1411D134E457054);

Bytes Object(const Guid& guid, const Bytes& data) {
  Bytes b(guid.begin(), guid.end());
  // The 64-bit size counts the 24-byte head of GUID and size as well as the data.
  Put64(&b, 16, 24 + data.size());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}
Bytes Header(const std::vector<Bytes>& objects) {
  Bytes b(kHeader.begin(), kHeader.end());
  b.resize(30, 0);
  // The object count goes at 24; the two bytes after it are set to 1 and 2.
  Put32(&b, 24, uint32_t(objects.size()));
  b[28] = 1;
  b[29] = 2;
  for (const Bytes& o : objects) b.insert(b.end(), o.begin(), o.end());
  // The size is written after the children are appended, so it covers the head and the objects but
  // not the 50 bytes added next.
  Put64(&b, 16, b.size());
  b.resize(b.size() + 50, 0);  // a Data object would follow
  return b;
}
Bytes FileProperties(uint64_t playDuration, uint64_t prerollMs, uint32_t flags,
                     uint32_t maxBitrate) {
  // The offsets are within the 80-byte body, before the 24-byte object head is added. The play
  // duration is in 100 ns units and the preroll in milliseconds.
  Bytes d(80, 0);
  Put64(&d, 40, playDuration);
  Put64(&d, 56, prerollMs);
  Put32(&d, 64, flags);
  Put32(&d, 76, maxBitrate);
  return Object(kFileProperties, d);
}
Bytes Wide(const std::u16string& s) {
  Bytes b;
  AppendWide(&b, s);
  return b;
}
Bytes ContentDescription(const std::u16string& title, const std::u16string& author) {
  // The 10-byte head holds five 16-bit byte lengths. Only the first two, title and author, are
  // set, so the other three strings are empty.
  Bytes t = Wide(title), a = Wide(author), d(10, 0);
  Put16(&d, 0, uint32_t(t.size()));
  Put16(&d, 2, uint32_t(a.size()));
  d.insert(d.end(), t.begin(), t.end());
  d.insert(d.end(), a.begin(), a.end());
  return Object(kContentDescription, d);
}
struct Typed {
  std::u16string name;
  uint16_t type;
  Bytes value;
  // Only Metadata writes the stream number; ExtendedContent has no field for it.
  uint16_t stream = 0;
};
Bytes ExtendedContent(const std::vector<Typed>& items) {
  Bytes d(2, 0);
  Put16(&d, 0, uint32_t(items.size()));
  for (const Typed& t : items) {
    // Each item is a 16-bit name length in bytes, the name, a 16-bit type, a 16-bit value length
    // and the value.
    Bytes name = Wide(t.name), head(2, 0);
    Put16(&head, 0, uint32_t(name.size()));
    d.insert(d.end(), head.begin(), head.end());
    d.insert(d.end(), name.begin(), name.end());
    Bytes tail(4, 0);
    Put16(&tail, 0, t.type);
    Put16(&tail, 2, uint32_t(t.value.size()));
    d.insert(d.end(), tail.begin(), tail.end());
    d.insert(d.end(), t.value.begin(), t.value.end());
  }
  return Object(kExtendedContent, d);
}
Bytes Metadata(const Guid& guid, const std::vector<Typed>& items) {
  Bytes d(2, 0);
  Put16(&d, 0, uint32_t(items.size()));
  for (const Typed& t : items) {
    // Each item has a 12-byte head: two zero bytes, the stream at 2, the name length at 4, the
    // type at 6 and a 32-bit value length at 8. The name and value follow. The same layout serves
    // both GUIDs passed in.
    Bytes name = Wide(t.name), head(12, 0);
    Put16(&head, 2, t.stream);
    Put16(&head, 4, uint32_t(name.size()));
    Put16(&head, 6, t.type);
    Put32(&head, 8, uint32_t(t.value.size()));
    d.insert(d.end(), head.begin(), head.end());
    d.insert(d.end(), name.begin(), name.end());
    d.insert(d.end(), t.value.begin(), t.value.end());
  }
  return Object(guid, d);
}
Bytes HeaderExtension(const std::vector<Bytes>& objects) {
  Bytes d(22, 0);
  for (const Bytes& o : objects) d.insert(d.end(), o.begin(), o.end());
  // The 22-byte head ends with the size of the nested objects alone, at offset 18, which can only
  // be written once they are appended.
  Put32(&d, 18, uint32_t(d.size() - 22));
  return Object(kHeaderExtension, d);
}

const char* kDetails = "\r\nDetaily:\r\n\r\n";

TEST(WmaNote, FfmpegFiles) {
  auto host = LoadPluginWithOwnKey("wmanote");
  ASSERT_TRUE(host);
  Described r = DescribeBytes(*host, Fixture("tagged.wma"), "a.wma");
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, Ansi(std::string("Žluťoučký kůň - Kočka na plotě (00:03) - Písně, 32kbps\r\n") +
                         kDetails +
                         "Bitrate:\t32 kbps\r\nDélka:\t00:03\r\n\r\nNázev:\tKočka na plotě\r\n"
                         "Autor:\tŽluťoučký kůň\r\nAlbum:\tPísně\r\n\r\nSeekable: Ano\r\n"
                         "Stridable: Ne\r\nBroadcast: Ne\r\nChráněný: Ne\r\nDůvěryhodný: Ne\r\n"
                         "Copyright: © 2026 Halvernix\r\nStyl: Folk\r\n"));
  // Title only: the summary starts with " - ".
  r = DescribeBytes(*host, Fixture("title-only.wma"), "a.wma");
  // Only the first line is compared. With no author the summary begins " - ".
  EXPECT_EQ(r.text.substr(0, r.text.find('\r')), Ansi(" - Jen název (00:03), 32kbps"));
  DescribeDamaged(*host, Fixture("tagged.wma"), "tagged.wma", "a.wma");
}

TEST(WmaNote, TypedValuesAndPrecedence) {
  auto host = LoadPluginWithOwnKey("wmanote");
  ASSERT_TRUE(host);
  Bytes branding(8, 0);
  Put32(&branding, 0, 1);
  Put32(&branding, 4, 1234);
  // Branding holds type 1, a data length of 1234 and that many 0x42 bytes, then the URL's length
  // and text, then a zero length for the last string. The output reports only the data's size.
  branding.resize(8 + 1234, 0x42);
  Bytes url = {'h', 't', 't', 'p', ':', '/', '/', 'x', 0};
  Bytes urlLength = Le(url.size(), 4);
  branding.insert(branding.end(), urlLength.begin(), urlLength.end());
  branding.insert(branding.end(), url.begin(), url.end());
  branding.insert(branding.end(), {0, 0, 0, 0});
  Bytes streamBitrate = {2, 0, 1, 0};
  // Two entries, each a 2-byte flags field and a 4-byte rate. 96000 + 32500 = 128500 is reported
  // as 128 kbps, and the maximum bitrate of 999999 is ignored.
  for (uint32_t rate : {96000u, 32500u}) {
    Bytes r = Le(rate, 4);
    streamBitrate.insert(streamBitrate.end(), r.begin(), r.end());
    if (rate == 96000) streamBitrate.insert(streamBitrate.end(), {2, 0});
  }
  Guid guid = MakeGuid(0x01234567, 0x89AB, 0xCDEF, 0x0011223344556677);
  // The expected text shows the precedence. WM/Year from the extended content (1999) beats the
  // metadata's 2001. For WM/Genre the stream-0 boolean wins over the string on stream 1. Flags 1
  // shows as Broadcast, and the encryption object shows as Chráněný.
  Bytes file = Header({
      FileProperties(2123000000ull + 30000000, 3000, 1, 999999),
      Object(kStreamBitrate, streamBitrate),
      ContentDescription(u"", u"Autor"),
      ExtendedContent({{u"WM/Track", 2, Le(0, 4)},
                       {u"WM/Year", 0, Wide(u"1999")},
                       {u"WM/AlbumTitle", 0, Wide(u"Deska")}}),
      Object(kContentBranding, branding),
      Object(kContentEncryption, {}),
      HeaderExtension({Metadata(kMetadata, {{u"WM/Year", 0, Wide(u"2001")},
                                            {u"WM/Genre", 0, Wide(u"Jen proud 1"), 1},
                                            {u"WM/Genre", 2, Le(1, 2)},
                                            {u"NSC_Phone", 5, Le(602, 2)}}),
                       Metadata(kMetadataLibrary, {{u"WM/MCDI", 6, Bytes(guid.begin(), guid.end())},
                                                   {u"NSC_Email", 4, Le(1ull << 40, 8)}})}),
  });
  Described r = DescribeBytes(*host, file, "t.wma");
  EXPECT_EQ(r.ok, 1);
  // 2 123 000 000 units after a 3-second preroll: 03:32; the two stream bitrates add up.
  EXPECT_EQ(r.text,
            Ansi(std::string("Autor - Deska, 128kbps\r\n") + kDetails +
                 "Bitrate:\t128 kbps\r\nDélka:\t03:32\r\n\r\nNázev:\t\r\nAutor:\tAutor\r\n"
                 "Album:\tDeska\r\n\r\nSeekable: Ne\r\nStridable: Ne\r\nBroadcast: Ano\r\n"
                 "Chráněný: Ano\r\nDůvěryhodný: Ne\r\nStopa: Ne\r\nStyl: Ano\r\nRok: 1999\r\n"
                 "MCDI: {01234567-89AB-CDEF-0011-223344556677}\r\nBanner Image Type: 1\r\n"
                 "Banner Image Data: binarní data (1234B)\r\nBanner Image URL: http://x\r\n"
                 "NSC Telefon: 602\r\nNSC Email: 1099511627776\r\n"));

  // Without stream bitrates the maximum bitrate; a preroll longer than the play
  // duration gives 00:00; only the length without author, title and album.
  r = DescribeBytes(*host, Header({FileProperties(1000, 5, 2, 64000)}), "t.wma");
  EXPECT_EQ(r.text.substr(0, r.text.find('\r')), "00:00, 64kbps");
}

TEST(WmaNote, DamagedHeadersKeepWhatWasRead) {
  auto host = LoadPluginWithOwnKey("wmanote");
  ASSERT_TRUE(host);
  // An object under 24 bytes ends the walk: the description before it stays.
  Bytes small(kStreamBitrate.begin(), kStreamBitrate.end());
  small.resize(24, 0);
  // A declared size of 10 is below the 24-byte object head.
  Put64(&small, 16, 10);
  Bytes file = Header({ContentDescription(u"Název", u"A"), small, ContentDescription(u"B", u"B")});
  Described r = DescribeBytes(*host, file, "t.wma");
  EXPECT_EQ(r.ok, 1);
  // The parentheses are empty because this header has no file properties to give a length.
  EXPECT_EQ(r.text.substr(0, r.text.find('\r')), Ansi("A - Název ()"));
  // A header size beyond 16 MB is cut to the file; no header GUID: no description.
  Put64(&file, 16, uint64_t(1) << 40);
  EXPECT_EQ(DescribeBytes(*host, file, "t.wma").ok, 1);
  file[0] ^= 1;
  EXPECT_EQ(DescribeBytes(*host, file, "t.wma").ok, 0);
  // Counts larger than the object: the items that fit are read.
  Bytes ext = ExtendedContent({{u"WM/Genre", 0, Wide(u"Rock")}});
  // Offset 24 is the item count, just past the object head; only the single item actually present
  // is read.
  Put16(&ext, 24, 60000);
  r = DescribeBytes(*host, Header({ext}), "t.wma");
  EXPECT_NE(r.text.find("Styl: Rock\r\n"), std::string::npos);
}

TEST(WmaNote, ConfigurationAndAbout) {
  auto host = LoadPluginWithOwnKey("wmanote");
  ASSERT_TRUE(host);
  std::string status;
  ConfigureChecks(*host, {{5, true}}, qv::ui::kIdOk,
                  [&](qv::ui::IDialogControls& c) { status = c.Text(1001); });
  EXPECT_EQ(status, Ansi("Rozšíření Windows Media Format pracuje OK."));
  Described r = DescribeBytes(*host, Fixture("tagged.wma"), "a.wma");
  EXPECT_EQ(r.text, Ansi("Žluťoučký kůň - Kočka na plotě (00:03) - Písně, 32kbps\r\n"));
  // Cancelling discards the unchecked box, so the single-line output stays in effect.
  ConfigureChecks(*host, {{5, false}}, qv::ui::kIdCancel);
  EXPECT_EQ(DescribeBytes(*host, Fixture("tagged.wma"), "a.wma").text, r.text);

  // The about text is entry 4.
  std::vector<qv::ui::MessageBoxRequest> shown;
  qv::ui::SetMessageBoxScript([&](const qv::ui::MessageBoxRequest& box) {
    shown.push_back(box);
    return qv::MsgAnswer::Ok;
  });
  // About returns 0 after showing one message box.
  EXPECT_EQ(host->Info()->About(nullptr), 0);
  qv::ui::SetMessageBoxScript({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "About WMA Info Filter");
  EXPECT_EQ(qv::AnsiToUtf8(shown[0].text).find("WMA Info Filtr\n\nPopisuje zvukové"), 0u);
}

}  // namespace

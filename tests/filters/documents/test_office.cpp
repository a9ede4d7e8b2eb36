// office through the plug-in contract, over compound files written here with libgsf
// around summary-information property sets built byte by byte.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ExeBuilder.h"
#include "MetafileBuilder.h"
#include "PluginFixture.h"
#include "filters/common/FilterSettings.h"
#include "platform/CodePage.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace qvtest;

// The expected strings are UTF-8 in the source, while the plug-in's text is in the ANSI code page,
// so each expectation is converted before it is compared.
std::string Ansi(const std::string& utf8) { return qv::Utf8ToAnsi(utf8); }

// These are type codes written before each property value; the names follow the OLE VT_ constants
// that carry these numbers.
constexpr uint32_t kVtI2 = 2, kVtI4 = 3, kVtLpstr = 30, kVtFiletime = 64;

struct Prop {
  uint32_t id;
  uint32_t type;
  // The type is not part of value: PropertySet writes it as a 4-byte tag in front.
  Bytes value;  // after the type
};

Bytes Lpstr(const std::string& bytes) {
  // The length counts the terminating zero, so "Jan" becomes 4, 0, 0, 0, 'J', 'a', 'n', 0.
  Bytes b = Le(bytes.size() + 1, 4);
  b.insert(b.end(), bytes.begin(), bytes.end());
  b.push_back(0);
  return b;
}
Bytes Lpwstr(const std::u16string& text) {  // a VT_LPSTR of a code page 1200 set
  Bytes wide;
  AppendWide(&wide, text);
  // The prefix is wide.size(), the byte count AppendWide produced, and not a character count.
  Bytes b = Le(wide.size(), 4);
  b.insert(b.end(), wide.begin(), wide.end());
  return b;
}

// The result is a 28-byte set header holding one section count and one format id, then the 4-byte
// offset 48 of the only section. The section holds its size, its property count, one {id, offset}
// pair per property, and then each value with its type tag, padded to 4 bytes.
Bytes PropertySet(const std::vector<Prop>& props) {
  Bytes b = {0xFE, 0xFF, 0, 0, 6, 0, 2, 0};
  b.resize(24, 0);
  Put32(&b, 24, 1);
  const uint8_t fmtid[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                             0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
  b.insert(b.end(), fmtid, fmtid + 16);
  // 48 = 28 header bytes + 16 for the format id + these 4 offset bytes, so the section follows
  // directly.
  Put32(&b, 44, 48);
  Bytes section(8 + props.size() * 8, 0);
  Put32(&section, 4, uint32_t(props.size()));
  for (size_t i = 0; i < props.size(); ++i) {
    Put32(&section, 8 + i * 8, props[i].id);
    // Offsets are relative to the section start. They are taken before the value is appended, so
    // each one points at its own value: with two properties the table ends at 8 + 16 = 24, and the
    // first value sits there.
    Put32(&section, 12 + i * 8, uint32_t(section.size()));
    Bytes value = Le(props[i].type, 4);
    value.insert(value.end(), props[i].value.begin(), props[i].value.end());
    // Padding keeps every later value, and so every later offset, on a 4-byte boundary.
    Pad4(&value);
    section.insert(section.end(), value.begin(), value.end());
  }
  // The section size can only be written once all values are in.
  Put32(&section, 0, uint32_t(section.size()));
  b.insert(b.end(), section.begin(), section.end());
  return b;
}

// A compound file holding `stream` as "\005SummaryInformation" (and a stand-in body).
std::string CompoundFile(const Bytes& stream, const char* name = "doc.doc") {
  // Every call with the same name rewrites the same scratch file, so each path is used before the
  // next call with that name.
  std::string path = ScratchDir() + "/" + name;
  gsf_init();
  GError* error = nullptr;
  GsfOutput* output = gsf_output_stdio_new(path.c_str(), &error);
  EXPECT_NE(output, nullptr);
  GsfOutfile* storage = gsf_outfile_msole_new(output);
  g_object_unref(output);
  for (auto [child, bytes] :
       {std::pair{"\005SummaryInformation", stream}, std::pair{"WordDocument", Bytes(600, 0x20)}}) {
    GsfOutput* s = gsf_outfile_new_child(storage, child, FALSE);
    gsf_output_write(s, bytes.size(), bytes.data());
    gsf_output_close(s);
    g_object_unref(s);
  }
  // Closing the storage writes the compound file's directory; the file at path is complete only
  // after this.
  gsf_output_close(GSF_OUTPUT(storage));
  g_object_unref(storage);
  return path;
}

const uint64_t kCreated = 134168418050000000ull;  // 2026-03-01 12:30:05 UTC
// One hour is 3600 s × 10,000,000 units of 100 ns.
const uint64_t kHour = 36000000000ull;            // 100 ns units

TEST(Office, SummaryLines) {
  auto host = LoadPluginWithOwnKey("office");
  ASSERT_TRUE(host);
  // The properties are given out of order. The expected text shows that the output keeps a fixed
  // order of its own, neither the set's order nor id order; for example, characters (16) come
  // before words (15).
  std::vector<Prop> props = {
      {1, kVtI2, Le(1250, 2)},      {2, kVtLpstr, Lpstr("Zpr\xE1va\r\n\xE8\xE1st\t2")},
      {4, kVtLpstr, Lpstr("Jan")},  {8, kVtLpstr, Lpstr("Eva")},
      {14, kVtI4, Le(3, 4)},        {10, kVtFiletime, Le(kHour + 2 * 600000000ull + 30000000, 8)},
      {3, kVtLpstr, Lpstr("Kat")},  {6, kVtLpstr, Lpstr("Pozn")},
      {5, kVtLpstr, Lpstr("a, b")}, {12, kVtFiletime, Le(kCreated, 8)},
      {9, kVtLpstr, Lpstr("12")},   {15, kVtI4, Le(250, 4)},
      {16, kVtI4, Le(1400, 4)},
  };
  Described r = Describe(*host, CompoundFile(PropertySet(props)));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.kind, 1u);
  const std::string summary =
      "Název: Zpráva; část 2\r\nAutor: Jan\r\nPoslední revize: Eva\r\n"
      "Počet stran: 3\r\nCelkový čas editace: 1:02:03\r\n";
  EXPECT_EQ(r.text, Ansi(summary + "Kategorie: Kat\r\nKomentář: Pozn\r\nKlíčová slova: a, b\r\n"
                                   "Čas vytvoření: 1.3.2026 12:30:05\r\nPočet revizí: 12\r\n"
                                   "Počet znaků: 1400\r\nPočet slov: 250\r\n"));

  // With control 1000 checked and OK pressed, only the lines in summary remain. The second
  // Describe shows that the setting stays in effect for later calls.
  ConfigureChecks(*host, {{1000, true}}, qv::ui::kIdOk);
  EXPECT_EQ(Describe(*host, CompoundFile(PropertySet(props))).text, Ansi(summary));
}

TEST(Office, CodePagesAndLongTimes) {
  auto host = LoadPluginWithOwnKey("office");
  ASSERT_TRUE(host);
  struct Case {
    const char* what;
    std::vector<Prop> props;
    std::string expected;
  } cases[] = {
      {"UTF-16 set",
       {{1, kVtI2, Le(1200, 2)}, {2, kVtLpstr, Lpwstr(u"Kočka 中")}},
       "Název: Kočka ?\r\n"},
      {"UTF-8 set",
       {{1, kVtI2, Le(65001, 2)}, {2, kVtLpstr, Lpstr("Ko\xC4\x8Dka")}},
       "Název: Kočka\r\n"},
      {"windows-1252 set",
       {{1, kVtI2, Le(1252, 2)}, {2, kVtLpstr, Lpstr("Fran\xE7ois \x8A")}},
       "Název: François Š\r\n"},
      {"text cut to 255",
       {{2, kVtLpstr, Lpstr(std::string(300, 'x'))}},
       "Název: " + std::string(255, 'x') + "\r\n"},
      {"30 hours", {{10, kVtFiletime, Le(30 * kHour, 8)}}, "Celkový čas editace: 30:00:00\r\n"},
      {"number as VT_I2", {{14, kVtI2, Le(7, 2)}}, "Počet stran: 7\r\n"},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) {
    Described r = Describe(*host, CompoundFile(PropertySet(c.props)));
    EXPECT_EQ(r.ok, 1) << c.what;
    EXPECT_EQ(r.text, Ansi(c.expected)) << c.what;
    // The reported length counts the terminating zero after the text.
    EXPECT_EQ(r.length, r.text.size() + 1) << c.what;
  }
}

// A clipboard block of format 8: tag, format, BITMAPINFOHEADER, palette or masks, rows.
Bytes DibThumbnail(int32_t height, uint16_t bits, uint32_t compression, uint32_t used,
                   const Bytes& tables, const Bytes& rows) {
  // Only the header size, width 2, signed height, planes, bit count, compression and colours used
  // are set. The image size and resolution fields stay zero, so the reader has to work out the row
  // size itself. A negative height means the top row comes first.
  Bytes dib(40, 0);
  Put32(&dib, 0, 40);
  Put32(&dib, 4, 2);
  Put32(&dib, 8, uint32_t(height));
  Put16(&dib, 12, 1);
  Put16(&dib, 14, bits);
  Put32(&dib, 16, compression);
  Put32(&dib, 32, used);
  dib.insert(dib.end(), tables.begin(), tables.end());
  dib.insert(dib.end(), rows.begin(), rows.end());
  Bytes block = {0xFF, 0xFF, 0xFF, 0xFF, 8, 0, 0, 0};
  block.insert(block.end(), dib.begin(), dib.end());
  // The property value is the whole block, prefixed by its 4-byte length.
  Bytes value = Le(block.size(), 4);
  value.insert(value.end(), block.begin(), block.end());
  return value;
}

TEST(Office, DibThumbnails) {
  auto host = LoadPluginWithOwnKey("office");
  ASSERT_TRUE(host);
  // 2 × 2 pixels; the picture comes out bottom row first: green, white / red, blue (BGR).
  const std::string bottomUp =
      std::string("\x00\xFF\x00\xFF\xFF\xFF", 6) + std::string("\x00\x00\xFF\xFF\x00\x00", 6);
  // With 2 pixels of 3 bytes, each row of 6 bytes is padded to 8, so two rows make 16 bytes.
  const Bytes topDown24 = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
  const Bytes palette = {0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  // 4 bits: bottom row (green 0, white 1), top row (red 2, blue 3); 2 colours used would
  // cut the palette, so 4 are declared.
  const Bytes rows4 = {0x01, 0, 0, 0, 0x23, 0, 0, 0};
  // 16-bit 5-6-5 bit fields, top row first.
  const Bytes masks = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  // Each row is 2 pixels × 2 bytes = 4 bytes, already aligned, so no padding is needed.
  const Bytes rows565 = {0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07, 0xFF, 0xFF};
  struct Case {
    const char* what;
    Bytes value;
    bool picture;
    uint32_t bits;
  } cases[] = {
      {"24 bits, top row first", DibThumbnail(-2, 24, 0, 0, {}, topDown24), true, 24},
      {"4 bits, 4 colours used", DibThumbnail(2, 4, 0, 4, palette, rows4), true, 4},
      {"16-bit bit fields", DibThumbnail(-2, 16, 3, 0, masks, rows565), true, 16},
      {"RLE8: no picture", DibThumbnail(2, 8, 1, 0, Bytes(1024, 0), Bytes(8, 0)), false, 0},
      {"rows past the block", DibThumbnail(-2, 24, 0, 0, {}, Bytes(10, 0)), false, 0},
  };
  for (const Case& c : cases) {
    // The title is included so the text part is never empty; the thumbnail goes in as property 17
    // with its own type code.
    std::vector<Prop> props = {{2, kVtLpstr, Lpstr("T")}, {17, 71, c.value}};
    std::string path = CompoundFile(PropertySet(props));
    qv::CFilterHost& h = *host;
    FilterRequest request{};
    request.size = sizeof request;
    std::snprintf(request.path, sizeof request.path, "%s", path.c_str());
    FilterResult result{};
    result.size = sizeof result;
    // Process is called directly rather than through Describe, so the raw result can be inspected
    // and then released.
    EXPECT_EQ(h.Info()->Process(&request, &result), 1) << c.what;
    ASSERT_EQ(result.kind, c.picture ? 2u : 1u) << c.what;
    if (c.picture) {
      const auto* info = static_cast<const PictureInfo*>(result.info);
      EXPECT_EQ(info->width, 2u) << c.what;
      EXPECT_EQ(info->sourceBits, c.bits) << c.what;
      // drawn is 0 for a stored thumbnail, unlike the rendered metafiles below.
      EXPECT_EQ(info->drawn, 0u) << c.what;
      EXPECT_EQ(info->flags, 4u) << c.what;
      const char* data = static_cast<const char*>(result.data);
      // The output pixels are unpadded: 2 × 2 × 3 = 12 bytes, bottom row first, even though the
      // input rows were padded.
      EXPECT_EQ(std::string(data, 12), bottomUp) << c.what;
      EXPECT_EQ(result.length, 12u + 10u + 9u) << c.what;  // "Název: T\r\n": 10 bytes
      EXPECT_STREQ(data + 12, Ansi("Název: T\r\n\r\n").c_str()) << c.what;
    }
    // FreeResult runs for text-only results as well as pictures.
    EXPECT_EQ(h.Info()->FreeResult(&result), 1);
  }
}

// A clipboard block of format 3: tag, format, METAFILEPICT (mapping mode, extents,
// handle), then the Windows-metafile bits.
Bytes WmfThumbnail(const Bytes& wmf) {
  // Both extents in the picture header are zero, so the preview can only be sized by the
  // metafile's own window. MetafileThumbnail shows the text-only result when there is no window.
  Bytes block = {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
  block.insert(block.end(), wmf.begin(), wmf.end());
  Bytes value = Le(block.size(), 4);
  value.insert(value.end(), block.begin(), block.end());
  return value;
}

// The preview pixel at (x, y) from the top, as 0xRRGGBB, of a kind-2 result.
uint32_t PreviewPixel(const Described& r, uint32_t x, uint32_t y) {
  const PictureInfo& info = r.picture;
  const auto* p = reinterpret_cast<const uint8_t*>(r.bytes.data()) +
                  (size_t(info.height - 1 - y) * info.width + x) * 3;
  // Unlike Pixel in the metafile test, this returns 0xRRGGBB: p[2], the red byte, goes high.
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(Office, Metafiles) {
  auto host = LoadPluginWithOwnKey("office");
  ASSERT_TRUE(host);
  // Left half red over 2 × 1 inches at 1440 units per inch: 192 × 96 at 96 dpi.
  const WmfBuilder left = LeftHalfRed(2880, 1440);
  const Bytes wmf = left.Build();
  const Bytes placeable = left.Build(0, 0, 2880, 1440, 1440);
  const Bytes emf = EmfBuilder()
                        .NullPen()
                        .SolidBrush(1, 0x0000FF)
                        .Select(1)
                        .Rectangle(0, 0, 150, 150)
                        .Build(0, 0, 300, 150);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* name;
    uint32_t sourceWidth, sourceHeight, width, height;
  } cases[] = {
      {"placeable WMF", placeable, "a.WMF", 192, 96, 100, 50},
      {"WMF without placeable header: square", wmf, "b.wmf", 512, 512, 100, 100},
      {"EMF by its bounds", emf, "c.emf", 300, 150, 100, 50},
      {"EMF under a document's name", emf, "d.doc", 300, 150, 100, 50},
  };
  for (const Case& c : cases) {
    Described r = DescribeBytes(*host, c.bytes, c.name);
    ASSERT_EQ(r.ok, 1) << c.what;
    ASSERT_EQ(r.kind, 2u) << c.what;
    const PictureInfo& info = r.picture;
    EXPECT_EQ(info.sourceWidth, c.sourceWidth) << c.what;
    EXPECT_EQ(info.sourceHeight, c.sourceHeight) << c.what;
    EXPECT_EQ(info.sourceBits, 24u) << c.what;
    EXPECT_EQ(info.drawn, 1u) << c.what;
    EXPECT_EQ(info.flags, 0u) << c.what;
    ASSERT_EQ(info.width, c.width) << c.what;
    ASSERT_EQ(info.height, c.height) << c.what;
    // A drawn file's result is only the pixels, with no text after them.
    EXPECT_EQ(r.length, c.width * c.height * 3) << c.what;
    EXPECT_EQ(PreviewPixel(r, c.width / 4, c.height / 2), 0xFF0000u) << c.what;
    EXPECT_EQ(PreviewPixel(r, c.width * 3 / 4, c.height / 2), 0xFFFFFFu) << c.what;
  }
  // A .wmf name alone is not enough: bytes without a metafile header are rejected.
  EXPECT_EQ(DescribeBytes(*host, Bytes(300, 'x'), "e.wmf").ok, 0);
  DescribeDamaged(*host, placeable, "placeable WMF", "f.wmf");
  DescribeDamaged(*host, emf, "EMF", "g.emf");
}

TEST(Office, MetafileThumbnail) {
  auto host = LoadPluginWithOwnKey("office");
  ASSERT_TRUE(host);
  // A 400 × 200 window, left half red: the preview is 100 × 50, drawn at 400 × 200.
  const Bytes wmf = LeftHalfRed(400, 200).Build();
  Described r = Describe(
      *host, CompoundFile(PropertySet({{2, kVtLpstr, Lpstr("T")}, {17, 71, WmfThumbnail(wmf)}})));
  ASSERT_EQ(r.ok, 1);
  ASSERT_EQ(r.kind, 2u);
  const PictureInfo& info = r.picture;
  EXPECT_EQ(info.width, 100u);
  EXPECT_EQ(info.height, 50u);
  EXPECT_EQ(info.sourceWidth, 400u);
  EXPECT_EQ(info.sourceHeight, 200u);
  EXPECT_EQ(info.drawn, 0u);
  EXPECT_EQ(info.flags, 4u);
  // The pixels are followed by the same text tail as in the DIB thumbnails.
  EXPECT_EQ(r.length, 100u * 50 * 3 + 10 + 9);
  EXPECT_EQ(PreviewPixel(r, 20, 25), 0xFF0000u);
  EXPECT_EQ(PreviewPixel(r, 80, 25), 0xFFFFFFu);
  // The text starts right after the last pixel byte.
  EXPECT_STREQ(r.bytes.data() + 100 * 50 * 3, Ansi("Název: T\r\n\r\n").c_str());

  // Without a window extent there is nothing to size the drawing by: the text alone.
  const Bytes noWindow = WmfBuilder().Rectangle(0, 0, 10, 10).Build();
  r = Describe(
      *host,
      CompoundFile(PropertySet({{2, kVtLpstr, Lpstr("T")}, {17, 71, WmfThumbnail(noWindow)}})));
  EXPECT_EQ(r.kind, 1u);
  EXPECT_EQ(r.text, Ansi("Název: T\r\n"));
}

std::string OfficeFixture(const char* name) {
  return std::string(QV_TEST_DATA_DIR) + "/office/" + name;
}

// A binary PPM (P6, maxval 255) made by make.sh from LibreOffice's PNG export.
struct Ppm {
  uint32_t width = 0, height = 0;
  Bytes rgb;  // top row first
};
Ppm ReadPpm(const std::string& path) {
  Ppm p;
  Bytes b = ReadBytes(path);
  std::string head(b.begin(), b.begin() + std::min<size_t>(b.size(), 32));
  unsigned w = 0, h = 0, max = 0;
  int used = 0;
  // %n records where the header ends. The checks require maxval 255 and exactly one whitespace
  // byte before the pixels, with nothing left over. Otherwise width stays 0, which callers assert
  // against.
  if (std::sscanf(head.c_str(), "P6 %u %u %u%n", &w, &h, &max, &used) == 3 && max == 255 &&
      b.size() == size_t(used) + 1 + size_t(w) * h * 3) {
    p.width = w, p.height = h;
    p.rgb.assign(b.begin() + used + 1, b.end());
  }
  return p;
}

// Mean absolute channel difference between a kind-2 picture and the reference, sampling
// the picture at each reference pixel's proportional place.
double MeanDifference(const Described& r, const Ppm& ref) {
  const PictureInfo& info = r.picture;
  const auto* pixels = reinterpret_cast<const uint8_t*>(r.bytes.data());
  double sum = 0;
  for (uint32_t y = 0; y < ref.height; ++y) {
    for (uint32_t x = 0; x < ref.width; ++x) {
      // Integer division picks the nearest lower pixel: with a reference 600 wide and a picture
      // 300 wide, px = x / 2.
      const uint32_t px = x * info.width / ref.width, py = y * info.height / ref.height;
      const uint8_t* bgr = pixels + (size_t(info.height - 1 - py) * info.width + px) * 3;
      const uint8_t* rgb = &ref.rgb[(size_t(y) * ref.width + x) * 3];
      // The picture is BGR and the reference RGB, so channels are paired crosswise. The uint8_t
      // values promote to int, so the differences may go negative before abs.
      sum += std::abs(bgr[2] - rgb[0]) + std::abs(bgr[1] - rgb[1]) + std::abs(bgr[0] - rgb[2]);
    }
  }
  // The result is the mean over all channels, in the range 0 to 255.
  return sum / (3.0 * ref.width * ref.height);
}

void SetPreviewSize(qv::CFilterHost& host, const char* width, const char* height) {
  // The script answers the configuration dialog: controls 1001 and 1002 get the width and height,
  // then control 1 is pressed. It is cleared afterwards so that later dialogs are not answered by
  // it.
  qv::ui::SetDialogScript([&](int, qv::ui::IDialogControls& c) {
    c.SetText(1001, width);
    c.SetText(1002, height);
    c.Press(1);
  });
  host.Info()->Configure(nullptr);
  qv::ui::SetDialogScript({});
}

// Documents LibreOffice converted from flat ODF; exiftool reads the same summary
// (tests/data/office/MAKE.md).
TEST(Office, LibreOfficeDocuments) {
  auto host = LoadPluginWithOwnKey("office");
  ASSERT_TRUE(host);
  const std::string expected = Ansi(
      "Název: Zpráva část 2\r\nAutor: Jan Novák\r\nPoslední revize: Eva Dvořáková\r\n"
      "Celkový čas editace: 1:02:03\r\nKategorie: Kategorie A\r\n"
      "Komentář: Poznámka k dokumentu\r\nKlíčová slova: alfa, beta\r\n"
      "Čas vytvoření: 1.3.2026 12:30:05\r\nČas poslední revize: 2.3.2026 8:15:00\r\n"
      "Čas posledního tisku: 3.3.2026 9:00:00\r\nPočet revizí: 12\r\n");
  for (const char* name : {"report.doc", "table.xls"}) {
    Described r = Describe(*host, OfficeFixture(name));
    EXPECT_EQ(r.ok, 1) << name;
    EXPECT_EQ(r.kind, 1u) << name;
    EXPECT_EQ(r.text, expected) << name;
  }
  // The presentation stores a thumbnail of its slide (512 × 288).
  Described r = Describe(*host, OfficeFixture("slides.ppt"));
  ASSERT_EQ(r.kind, 2u);
  EXPECT_EQ(r.picture.sourceWidth, 512u);
  EXPECT_EQ(r.picture.sourceHeight, 288u);
  EXPECT_EQ(r.picture.width, 100u);
  // 288 × 100 / 512 = 56.25 is truncated to 56.
  EXPECT_EQ(r.picture.height, 56u);
  // The text after the pixels ends with an extra CR LF beyond the text-only result.
  EXPECT_EQ(std::string(r.bytes.data() + 100 * 56 * 3), expected + "\r\n");
}

// One SVG as LibreOffice writes it into a WMF and an EMF, against LibreOffice's own PNG
// export of them; the WMF without its placeable header is drawn square, and wrapped as a
// document's thumbnail it is sized by its window.
TEST(Office, LibreOfficeMetafiles) {
  auto host = LoadPluginWithOwnKey("office");
  ASSERT_TRUE(host);
  // The 300 × 300 preview size stays in effect for every case below.
  SetPreviewSize(*host, "300", "300");
  const Ppm wmfRef = ReadPpm(OfficeFixture("drawing-wmf.ppm"));
  const Ppm emfRef = ReadPpm(OfficeFixture("drawing-emf.ppm"));
  ASSERT_GT(wmfRef.width, 0u);
  ASSERT_GT(emfRef.width, 0u);
  const Bytes bare = ReadBytes(OfficeFixture("drawing-bare.wmf"));
  struct Case {
    const char* what;
    std::string path;
    const Ppm& reference;
    uint32_t drawn;
    bool square;
  } cases[] = {
      {"WMF", OfficeFixture("drawing.wmf"), wmfRef, 1, false},
      {"EMF", OfficeFixture("drawing.emf"), emfRef, 1, false},
      {"WMF without placeable header", OfficeFixture("drawing-bare.wmf"), wmfRef, 1, true},
      {"format-3 thumbnail",
       CompoundFile(PropertySet({{2, kVtLpstr, Lpstr("T")}, {17, 71, WmfThumbnail(bare)}})), wmfRef,
       0, false},
  };
  for (const Case& c : cases) {
    Described r = Describe(*host, c.path);
    ASSERT_EQ(r.kind, 2u) << c.what;
    const PictureInfo& info = r.picture;
    EXPECT_EQ(info.drawn, c.drawn) << c.what;
    if (c.square) {
      EXPECT_EQ(info.sourceWidth, 512u) << c.what;
      EXPECT_EQ(info.width, 300u) << c.what;
      EXPECT_EQ(info.height, 300u) << c.what;
    } else if (c.drawn) {
      EXPECT_NEAR(info.sourceWidth, c.reference.width, 2) << c.what;
      EXPECT_NEAR(info.sourceHeight, c.reference.height, 2) << c.what;
    } else {
      EXPECT_EQ(info.width, 300u) << c.what;
      // A thumbnail is fitted to the 300 width, so only its shape is compared with the reference,
      // within 0.02.
      EXPECT_NEAR(double(info.height) / info.width, double(c.reference.height) / c.reference.width,
                  0.02)
          << c.what;
    }
    // Measured: 1.4 to 2.9 (edges and anti-aliasing); a white picture differs by 93.
    EXPECT_LT(MeanDifference(r, c.reference), 8.0) << c.what;
  }
}

TEST(Office, DamagedAndForeignFiles) {
  auto host = LoadPluginWithOwnKey("office");
  ASSERT_TRUE(host);
  // Two thousand bytes that do not form a compound file are refused despite the .doc name.
  EXPECT_EQ(DescribeBytes(*host, Bytes(2000, 'x'), "a.doc").ok, 0);
  // Offsets and counts beyond the stream.
  Bytes set = PropertySet({{2, kVtLpstr, Lpstr("T")}, {14, kVtI4, Le(3, 4)}});
  // Section at 48: size, count, {id, offset} × 2, then the title (type, length, "T") at 72.
  Bytes bad = set;
  // With the count far beyond the section, only the entries that fit are read. The title still
  // reads as "T", so its text does not run to the declared 0xFFFF.
  Put32(&bad, 48 + 4, 0x7FFFFFFF);  // property count
  Put32(&bad, 76, 0xFFFF);          // the title's length
  Described r = Describe(*host, CompoundFile(bad));
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.text, Ansi("Název: T\r\nPočet stran: 3\r\n"));
  bad = set;
  // Entry 1's offset field is at 48 + 8 + 8 + 4 = 68. Only the page count is lost; the title
  // stays.
  Put32(&bad, 48 + 20, 0x7FFFFFF0);  // the page count's offset
  EXPECT_EQ(Describe(*host, CompoundFile(bad)).text, Ansi("Název: T\r\n"));
  bad = set;
  // A section beyond the stream makes the whole file fail, not just one line.
  Put32(&bad, 44, 0x7FFFFFFF);  // the section offset
  EXPECT_EQ(Describe(*host, CompoundFile(bad)).ok, 0);

  Bytes file = ReadBytes(CompoundFile(set));
  DescribeDamaged(*host, file, "compound file", "a.doc");
}

TEST(Office, DialogLimits) {
  auto host = LoadPluginWithOwnKey("office");
  ASSERT_TRUE(host);
  EXPECT_EQ(qv::filter::GuidString(host->Info()->guid), "{DC7823C1-C065-482E-82FB-3BDC36B78E14}");
  std::vector<std::string> errors;
  qv::ui::SetMessageBoxScript([&](const qv::ui::MessageBoxRequest& r) {
    errors.push_back(qv::AnsiToUtf8(r.text));
    return qv::MsgAnswer::Ok;
  });
  struct Case {
    const char* width;
    const char* height;
    bool accepted;
  } cases[] = {{"0", "1", false}, {"1", "1", true}, {"2048", "2048", true}, {"1", "2049", false}};
  for (const Case& c : cases) {
    errors.clear();
    bool ended = false;
    qv::ui::SetDialogScript([&](int, qv::ui::IDialogControls& dlg) {
      dlg.SetText(1001, c.width);
      dlg.SetText(1002, c.height);
      // Press reports whether the dialog closed. A rejected size keeps it open and shows exactly
      // one message, whose text starts with the error below.
      ended = dlg.Press(1);
    });
    host->Info()->Configure(nullptr);
    qv::ui::SetDialogScript({});
    EXPECT_EQ(ended, c.accepted) << c.width << "x" << c.height;
    ASSERT_EQ(errors.size(), c.accepted ? 0u : 1u);
    if (!c.accepted) {
      EXPECT_EQ(errors[0].find("Chybně zadané údaje!"), 0u);
    }
  }
  qv::ui::SetMessageBoxScript({});
}

}  // namespace

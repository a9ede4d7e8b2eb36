// font through the plug-in contract: fonts made by fonttools (tests/data/font, MAKE.md
// there has the names fonttools reads) and DejaVu Sans from fonts-dejavu-core.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ExeBuilder.h"
#include "PluginFixture.h"
#include "filters/common/FilterSettings.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace qvtest;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::string Fixture(const char* name) { return std::string(QV_TEST_DATA_DIR) + "/font/" + name; }
std::string Ansi(const std::string& utf8) { return qv::Utf8ToAnsi(utf8); }

// The picture and text of a kind-2 result, rows turned top row first.
struct Picture {
  int32_t ok = 0;
  PictureInfo info{};
  std::vector<uint8_t> rows;  // BGR, top row first
  std::string text;
  bool Ink(uint32_t x, uint32_t y) const {
    const uint8_t* p = &rows[(size_t(y) * info.width + x) * 3];
    return p[0] + p[1] + p[2] < 3 * 128;
  }
  size_t InkCount() const {
    size_t n = 0;
    for (uint32_t y = 0; y < info.height; ++y)
      for (uint32_t x = 0; x < info.width; ++x) n += Ink(x, y);
    return n;
  }
};

Picture Draw(qv::CFilterHost& host, const std::string& path) {
  FilterRequest request{};
  request.size = sizeof request;
  std::snprintf(request.path, sizeof request.path, "%s", path.c_str());
  FilterResult result{};
  result.size = sizeof result;
  Picture p;
  p.ok = host.Info()->Process(&request, &result);
  if (p.ok == 1 && result.kind == 2 && result.info) {
    std::memcpy(&p.info, result.info, sizeof p.info);
    const auto* data = static_cast<const uint8_t*>(result.data);
    size_t row = size_t(p.info.width) * 3;
    for (uint32_t y = p.info.height; y-- > 0;)
      p.rows.insert(p.rows.end(), data + y * row, data + (y + 1) * row);
    p.text = reinterpret_cast<const char*>(data + row * p.info.height);
    EXPECT_EQ(result.length, row * p.info.height + p.text.size() + 1);
  }
  EXPECT_EQ(host.Info()->FreeResult(&result), 1);
  return p;
}

void SetSettings(qv::CFilterHost& host, uint32_t width, uint32_t height, const std::string& preview,
                 uint32_t noDetails = 0) {
  qv::ui::SetDialogScript([&](int, qv::ui::IDialogControls& c) {
    c.SetText(1001, std::to_string(width));
    c.SetText(1002, std::to_string(height));
    c.SetText(1003, preview);
    c.SetChecked(1000, noDetails != 0);
    c.Press(1);
  });
  host.Info()->Configure(nullptr);
  qv::ui::SetDialogScript({});
}

TEST(Font, NamesAsFonttoolsReadsThem) {
  auto host = LoadPluginWithOwnKey("font");
  ASSERT_TRUE(host);
  EXPECT_EQ(qv::filter::GuidString(host->Info()->guid), "{9B8BB215-84B8-4025-8D77-5D9B7F6AC555}");
  EXPECT_STREQ(host->Info()->masks, "*.ttf");
  Picture p = Draw(*host, kDejaVu);
  ASSERT_EQ(p.ok, 1);
  const std::string copyright =
      "Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.\nCopyright (c) 2006 by "
      "Tavmjong Bah. All Rights Reserved.\nDejaVu changes are in public domain\n";
  EXPECT_EQ(p.text.substr(0, p.text.find("\r\nManufacturer")),
            "Font name: DejaVu Sans\r\nFamily name: DejaVu Sans\r\nSubfamily name: Book\r\n"
            "Unique identifier: DejaVu Sans\r\nPostscript name: DejaVuSans\r\n"
            "Version: Version 2.37\r\nPreferred family: DejaVu Sans\r\n"
            "Preferred subfamily: Book\r\n");
  EXPECT_NE(p.text.find("\r\nManufacturer name:\r\nDejaVu fonts team\r\n\r\nCopyright:\r\n" +
                        copyright + "\r\n\r\nLicense:\r\n"),
            std::string::npos);
  EXPECT_NE(p.text.find("\r\nVendor URL:\r\nhttp://dejavu.sourceforge.net\r\n\r\nPreview font "
                        "size: "),
            std::string::npos);

  // Mac Roman names (the trade mark sign), family standing in for the full name.
  p = Draw(*host, Fixture("liberation-bi.ttf"));
  EXPECT_NE(p.text.find(Ansi("metrically compatible with Arial™.")), std::string::npos);
  p = Draw(*host, Fixture("family-only.ttf"));
  ASSERT_EQ(p.ok, 1);
  EXPECT_EQ(p.text.substr(0, p.text.find("Preview")),
            Ansi("Font name: Café Sans\r\nFamily name: Café Sans\r\n\r\n"));

  SetSettings(*host, 450, 200, "", 1);
  p = Draw(*host, kDejaVu);
  EXPECT_EQ(
      p.text.substr(0, p.text.find("Preview")),
      "Font name: DejaVu Sans\r\nVersion: Version 2.37\r\nCopyright: " + copyright + "\r\n\r\n");
}

TEST(Font, PictureLayoutAndSize) {
  auto host = LoadPluginWithOwnKey("font");
  ASSERT_TRUE(host);
  Picture p = Draw(*host, kDejaVu);
  ASSERT_EQ(p.ok, 1);
  EXPECT_EQ(p.info.width, 450u);
  EXPECT_EQ(p.info.height, 200u);
  EXPECT_EQ(p.info.bits, 24u);
  EXPECT_EQ(p.info.sourceWidth, 450u);
  EXPECT_EQ(p.info.sourceHeight, 200u);
  EXPECT_EQ(p.info.sourceBits, 24u);
  EXPECT_EQ(p.info.drawn, 1u);
  EXPECT_EQ(p.info.colours, 0x01000000u);
  EXPECT_EQ(p.info.flags, 4u);

  // Ten digits of 1303 units on a 2384-unit cell: 5.4656 px per pixel of cell height, so
  // 82 fits in 450 px and 83 does not. The line is centred; "T" shows the row order.
  SetSettings(*host, 450, 2048, "0000000000");
  p = Draw(*host, kDejaVu);
  EXPECT_NE(p.text.find("Preview font size: 82\r\n\r\n"), std::string::npos) << p.text;
  SetSettings(*host, 2048, 100, "0000000000");
  EXPECT_NE(Draw(*host, kDejaVu).text.find("Preview font size: 100\r\n"), std::string::npos);

  SetSettings(*host, 300, 120, "T");
  p = Draw(*host, kDejaVu);
  ASSERT_EQ(p.ok, 1);
  uint32_t left = p.info.width, right = 0, top = p.info.height, bottom = 0;
  for (uint32_t y = 0; y < p.info.height; ++y) {
    for (uint32_t x = 0; x < p.info.width; ++x) {
      if (!p.Ink(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_LT(left, right);
  EXPECT_NEAR((left + right) / 2.0, 150.0, 2.0);
  auto span = [&](uint32_t y) {
    int n = 0;
    for (uint32_t x = 0; x < p.info.width; ++x) n += p.Ink(x, y);
    return n;
  };
  EXPECT_GT(span(top), 3 * span(bottom));  // the bar of the T is at the top
  EXPECT_LT(top, 40u);
}

TEST(Font, BoldAndItalicSimulatedOnlyWhenMissing) {
  auto host = LoadPluginWithOwnKey("font");
  ASSERT_TRUE(host);
  SetSettings(*host, 400, 80, "Hamburgefonstiv");
  size_t regular = Draw(*host, Fixture("family-only.ttf")).InkCount();
  size_t simulated = Draw(*host, Fixture("fake-bold.ttf")).InkCount();
  EXPECT_GT(simulated, regular * 11 / 10);
}

TEST(Font, DialogLimitsAndDefaultText) {
  auto host = LoadPluginWithOwnKey("font");
  ASSERT_TRUE(host);
  std::vector<std::string> errors;
  qv::ui::SetMessageBoxScript([&](const qv::ui::MessageBoxRequest& r) {
    errors.push_back(qv::AnsiToUtf8(r.caption));
    return qv::MsgAnswer::Ok;
  });
  struct Case {
    const char* width;
    const char* height;
    bool accepted;
  } cases[] = {{"0", "10", false},    {"1", "1", true},      {"2048", "2048", true},
               {"2049", "10", false}, {"10", "2049", false}, {"", "10", false}};
  for (const Case& c : cases) {
    errors.clear();
    bool ended = false;
    std::string shownPreview;
    qv::ui::SetDialogScript([&](int id, qv::ui::IDialogControls& dlg) {
      EXPECT_EQ(id, 102);
      shownPreview = dlg.Text(1003);
      dlg.SetText(1001, c.width);
      dlg.SetText(1002, c.height);
      dlg.SetText(1003, "");
      ended = dlg.Press(1);
    });
    host->Info()->Configure(nullptr);
    qv::ui::SetDialogScript({});
    EXPECT_EQ(ended, c.accepted) << c.width << "x" << c.height;
    EXPECT_EQ(errors.size(), c.accepted ? 0u : 1u) << c.width << "x" << c.height;
    if (!c.accepted && !errors.empty()) {
      EXPECT_EQ(errors[0], "Font Filter");
    }
    EXPECT_EQ(shownPreview.substr(0, 13), "The quick bro");
  }
  qv::ui::SetMessageBoxScript({});
  // An empty text became the default, stored; the last accepted size holds.
  qv::Registry registry(RegistryDir());
  std::string key = host->Info()->settingsKey;
  EXPECT_EQ(registry.GetDword(qv::Hive::CurrentUser, key, "width"), 2048u);
  auto preview = registry.GetString(qv::Hive::CurrentUser, key, "preview");
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->substr(0, 47), "The quick brown fox jumped over the lazy dog.\r\n");

  // An empty stored text also means the default: it draws as the default does.
  SetSettings(*host, 450, 200, "");
  std::string expected = Draw(*host, kDejaVu).text;
  const std::string hostKey = "Software\\QvTest\\fontEmpty";
  registry.SetString(qv::Hive::CurrentUser, hostKey + "\\{9B8BB215-84B8-4025-8D77-5D9B7F6AC555}",
                     "preview", "");
  qv::CFilterHost empty;
  ASSERT_TRUE(empty.Load(PluginPath("font"))) << empty.Error();
  ASSERT_TRUE(empty.Init(hostKey));
  EXPECT_EQ(Draw(empty, kDejaVu).text, expected);
}

TEST(Font, NotDescribed) {
  auto host = LoadPluginWithOwnKey("font");
  ASSERT_TRUE(host);
  // A naming table and nothing else: the names are read, the face is not.
  Bytes name = {0, 0, 0, 1, 0, 18, 0, 3, 0, 1, 4, 9, 0, 4, 0, 2, 0, 0, 0, 'X'};
  Bytes file = {0,   1,   0, 0, 0, 1, 0, 16, 0, 0,  0, 0, 'N', 'A',
                'M', 'E', 0, 0, 0, 0, 0, 0,  0, 28, 0, 0, 0,   uint8_t(name.size())};
  file.insert(file.end(), name.begin(), name.end());
  EXPECT_EQ(DescribeBytes(*host, file, "x.ttf").ok, 0);
  file[1] = 2;  // not version 1.0
  EXPECT_EQ(DescribeBytes(*host, file, "x.ttf").ok, 0);
  EXPECT_EQ(DescribeBytes(*host, Bytes(100, 0), "x.ttf").ok, 0);
  Bytes font = ReadBytes(Fixture("liberation-bi.ttf"));
  DescribeDamaged(*host, font, "liberation-bi.ttf", "x.ttf");
}

// Cairo keeps font faces in its caches after a preview; each face must outlive them with
// a FreeType library of its own. Done frees the plug-in's library, and dropping Cairo's
// caches afterwards releases every face a preview made: under AddressSanitizer a face
// that belonged to the plug-in's library would be used after it was freed.
TEST(Font, FacesOutliveDone) {
  for (int round = 0; round < 3; ++round) {
    auto host = LoadPluginWithOwnKey("font");
    ASSERT_TRUE(host);
    for (const std::string& path : {kDejaVu, Fixture("liberation-bi.ttf")}) {
      Picture p = Draw(*host, path);
      EXPECT_EQ(p.ok, 1) << path;
      EXPECT_GT(p.InkCount(), 0u) << path;
    }
    host.reset();  // Done: FT_Done_FreeType on the plug-in's library
    cairo_debug_reset_static_data();
  }
}

}  // namespace

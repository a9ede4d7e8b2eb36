// executable through the plug-in contract, over PE32, PE32+ and NE files built in code
// (ExeBuilder.h) and damaged copies of them.
#include <gtest/gtest.h>

#include <cstdio>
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

// The plug-in's text is in the ANSI code page, so the UTF-8 expectations are converted before they
// are compared.
std::string Ansi(const std::string& utf8) { return qv::Utf8ToAnsi(utf8); }

TEST(Executable, DescriptorAndBoxes) {
  auto host = LoadPlugin("executable");
  ASSERT_TRUE(host);
  EXPECT_EQ(qv::filter::GuidString(host->Info()->guid), "{28A85AC4-6919-45C1-90CF-718713FE599C}");
  EXPECT_STREQ(
      host->Info()->masks,
      "*.ax/*.acm/*.com/*.cpl/*.qfp/*.dll/*.drv/*.exe/*.ocx/*.spl/*.scr/*.sys/*.vbx/*.vxd");
  EXPECT_EQ(host->DisplayName(), "Filtr spustitelných souborů");
  // No settings: the key stays as the host wrote it.
  EXPECT_EQ(std::string(host->Info()->settingsKey), HostKey("executable"));
  // Configure and About each show exactly one box. The script records the boxes in order and
  // answers Ok to both.
  std::vector<qv::ui::MessageBoxRequest> shown;
  qv::ui::SetMessageBoxScript([&](const qv::ui::MessageBoxRequest& r) {
    shown.push_back(r);
    return qv::MsgAnswer::Ok;
  });
  EXPECT_EQ(host->Info()->Configure(nullptr), 0);
  EXPECT_EQ(host->Info()->About(nullptr), 0);
  qv::ui::SetMessageBoxScript({});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(qv::AnsiToUtf8(shown[0].caption), "Filtr spustitelných souborů - Konfigurace");
  EXPECT_EQ(qv::AnsiToUtf8(shown[0].text), "Tento filtr nelze konfigurovat.");
  EXPECT_EQ(qv::AnsiToUtf8(shown[1].caption), "O filtru spustitelných souborů");
}

// The description holds CR LF, and the 0405/04B0 table key matches its translation entry.
Bytes CzechBlock() {
  return WideVersionBlock(
      u"040504B0",
      {WideString(u"CompanyName", u"Halvernix"),
       WideString(u"FileDescription", u"Prohlížeč katalogů\r\nknihovna"),
       WideString(u"FileVersion", u"3.1.0.7"), WideString(u"LegalCopyright", u"© 2026 Halvernix")},
      WideTranslation(0x0405, 0x04B0));
}

TEST(Executable, PeAndNeFiles) {
  auto host = LoadPlugin("executable");
  ASSERT_TRUE(host);
  const std::string czech = Ansi("Prohlížeč katalogů; knihovna (3.1.0.7) © 2026 Halvernix");
  struct Case {
    const char* what;
    Bytes file;
    std::string expected;
  };
  const Case cases[] = {
      {"PE32", PeFile(CzechBlock()), czech},
      {"PE32+", PeFile(CzechBlock(), {.plus = true}), czech},
      // Keys are found without regard to case; a lone LF becomes a blank.
      {"keys in other case",
       PeFile(WideVersionBlock(u"040904e4", {WideString(u"filedescription", u"One\nTwo")},
                               WideTranslation(0x0409, 0x04E4))),
       "One Two (?) "},
      // Only a version: the file name stands for the description, then a blank.
      {"version only",
       PeFile(WideVersionBlock(u"040904B0", {WideString(u"FileVersion", u"1.0")},
                               WideTranslation(0x0409, 0x04B0))),
       "lib.dll (1.0) "},
      {"NE",
       NeFile(
           AnsiNode("VS_VERSION_INFO", std::string(52, '\0'),
                    {AnsiNode("StringFileInfo", "",
                              {AnsiNode("040904E4", "",
                                        {AnsiNode("FileDescription", "Old driver\r\n"),
                                         AnsiNode("FileVersion", std::string("3.10\0x", 6))})}),
                     AnsiNode("VarFileInfo", "", {AnsiNode("Translation", "\x09\x04\xE4\x04")})})),
       "Old driver;  (3.10) "},
  };
  // Each case must succeed with kind 1, and the info length includes the terminating zero.
  for (const Case& c : cases) {
    Described r = DescribeBytes(*host, c.file, "lib.dll");
    EXPECT_EQ(r.ok, 1) << c.what;
    EXPECT_EQ(r.kind, 1u) << c.what;
    EXPECT_EQ(r.text, c.expected) << c.what;
    EXPECT_EQ(r.info.length, c.expected.size() + 1) << c.what;
  }
}

std::vector<uint8_t> Fixture(const char* name) {
  return ReadBytes(std::string(QV_TEST_DATA_DIR) + "/executable/" + name);
}

// DLLs made by windres and ld (tests/data/executable/MAKE.md), as exiftool reads them.
TEST(Executable, WindresFixtures) {
  auto host = LoadPlugin("executable");
  ASSERT_TRUE(host);
  const std::string expected =
      Ansi("Prohlížeč katalogů; sdílená knihovna (3.1.0.7) © 2026 Halvernix");
  // All three DLLs must give the same text.
  for (const char* name : {"pe32.dll", "pe32plus.dll", "notrans.dll"}) {
    Bytes file = Fixture(name);
    ASSERT_FALSE(file.empty()) << name;
    EXPECT_EQ(DescribeBytes(*host, file, name).text, expected) << name;
  }
}

TEST(Executable, MissingTranslationUsesTheUserLanguage) {
  auto host = LoadPlugin("executable");
  ASSERT_TRUE(host);
  // There is no VarFileInfo here, so the table key has to match the user's language.
  Bytes file = PeFile(WideVersionBlock(
      u"040904B0", {WideString(u"FileDescription", u"English"), WideString(u"FileVersion", u"2")}));
  // Without a "Locale" the default language is Czech (0405): the English table is missed.
  EXPECT_EQ(DescribeBytes(*host, file, "a.dll").ok, 0);
  // Setting Locale to 00000409 makes the English table the one looked up. The value is deleted at
  // the end so later tests see the default again.
  qv::Registry registry(RegistryDir());
  ASSERT_TRUE(registry.SetString(qv::Hive::CurrentUser, "Control Panel\\International", "Locale",
                                 "00000409"));
  EXPECT_EQ(DescribeBytes(*host, file, "a.dll").text, "English (2) ");
  // A translation of another length than 4 bytes is not used either.
  Bytes odd = WideNode(u"VarFileInfo", {}, 0, 1,
                       {WideNode(u"Translation", {0x05, 0x04, 0xB0, 0x04, 0, 0}, 6, 0)});
  file = PeFile(WideVersionBlock(u"040904B0", {WideString(u"FileVersion", u"2")}, odd));
  EXPECT_EQ(DescribeBytes(*host, file, "a.dll").text, "a.dll (2) ");
  registry.DeleteValue(qv::Hive::CurrentUser, "Control Panel\\International", "Locale");
}

TEST(Executable, NoDescription) {
  auto host = LoadPlugin("executable");
  ASSERT_TRUE(host);
  auto table = [](std::vector<Bytes> strings) {
    return WideVersionBlock(u"040504B0", std::move(strings), WideTranslation(0x0405, 0x04B0));
  };
  struct Case {
    const char* what;
    Bytes file;
  };
  // Each case must fail. "1001 characters" has 600 + 401 characters, one more than the 1000 that
  // LongLinesAndDamage shows being described. Resource type 6 is not the version type 16. The loop
  // case points the language level back at the root. The LE file and the 300 plain bytes are not
  // accepted layouts.
  const Case cases[] = {
      {"all three empty",
       PeFile(table({WideString(u"FileDescription", u""), WideString(u"CompanyName", u"X")}))},
      {"1001 characters", PeFile(table({WideString(u"FileDescription", std::u16string(600, u'd')),
                                        WideString(u"FileVersion", std::u16string(401, u'v'))}))},
      {"no version resource",
       PeFile(table({WideString(u"FileVersion", u"1")}), {.resourceType = 6})},
      {"directory loop", PeFile(table({WideString(u"FileVersion", u"1")}), {.loop = true})},
      {"LE file", NeFile(AnsiNode("VS_VERSION_INFO", ""), "LE")},
      {"not an executable", Bytes(300, 'x')},
  };
  for (const Case& c : cases) {
    Described r = DescribeBytes(*host, c.file, "lib.dll");
    EXPECT_EQ(r.ok, 0) << c.what;
  }
}

TEST(Executable, LongLinesAndDamage) {
  auto host = LoadPlugin("executable");
  ASSERT_TRUE(host);
  // 1000 characters are described; the file name in front makes the line longer than the
  // block, which keeps its first 1024 bytes.
  Bytes file = PeFile(WideVersionBlock(
      u"040504B0",
      {WideString(u"FileVersion", std::u16string(999, u'9')), WideString(u"LegalCopyright", u"c")},
      WideTranslation(0x0405, 0x04B0)));
  std::string name(80, 'n');
  Described r = DescribeBytes(*host, file, name + ".dll");
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.length, 1025u);
  EXPECT_EQ(r.text, (name + ".dll (" + std::string(999, '9')).substr(0, 1024));

  // A block size past the file's end is read up to the end.
  r = DescribeBytes(*host, PeFile(CzechBlock(), {.dataSize = 0x7FFFFFFF}), "a.dll");
  EXPECT_EQ(r.ok, 1);
  // The intact files are passed to DescribeDamaged, each under its own label.
  DescribeDamaged(*host, PeFile(CzechBlock()), "PE32", "a.dll");
  DescribeDamaged(*host, PeFile(CzechBlock(), {.plus = true}), "PE32+", "a.dll");
}

}  // namespace

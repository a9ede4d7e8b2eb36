/*
 * Tests the HTML plug-in, which returns the text of a page's first title element. The cases trace
 * how tags inside the title are dropped, line breaks become blanks, control characters go, and tag
 * names match in any case. The title is converted to the current code page according to a
 * byte-order mark, a charset declared before the title, or valid UTF-8. Pages without a complete
 * title fail, long titles are cut, and the keywords setting is stored through a checkbox in the
 * configuration dialog.
 */
#include <gtest/gtest.h>

#include <string>

#include "PluginFixture.h"
#include "platform/Registry.h"
#include "platform/ui/DialogBox.h"

namespace {

using namespace qvtest;

TEST(Htmlnote, FindsTheFirstTitle) {
  struct Case {
    const char* what;
    std::string page;
    std::string title;
  } cases[] = {
      {"inner tags joined", "<html><head><title>A<B>b</B>c</title>", "Abc"},
      {"LF becomes one blank", "<TITLE>First\nSecond</TITLE>", "First Second"},
      {"CR LF becomes one blank", "<TITLE>First\r\nSecond</TITLE>", "First Second"},
      {"leading line break dropped", "<title>\r\n  Padded</title>", "  Padded"},
      {"lower and mixed case", "<Title>x</tItLe>", "x"},
      {"attributes", "<html lang=cs><title id=\"t\">With attributes</title>", "With attributes"},
      {"control characters dropped",
       "<title>a\tb\x01"
       "c</title>",
       "abc"},
      {"only the first", "<title>one</title><title>two</title>", "one"},
      {"code-page bytes kept", "<title>\x8a\xe8</title>", "\x8a\xe8"},
      {"tags before", "<!DOCTYPE html>\n<meta charset=x><TITLE>T</TITLE>", "T"},
  };
  auto host = LoadPlugin("htmlnote");
  // A line break inside the title becomes one blank, but one right after the opening tag is
  // dropped while the spaces after it stay.
  for (const Case& c : cases) {
    Described d = Describe(*host, WriteFile("page.html", c.page));
    EXPECT_EQ(d.ok, 1) << c.what;
    EXPECT_EQ(d.text, c.title) << c.what;
    // The length is the title bytes plus the terminating NUL, and TextInfo repeats it.
    EXPECT_EQ(d.length, c.title.size() + 1) << c.what;
    EXPECT_EQ(d.info.length, d.length) << c.what;
  }
}

// Titles in the code page in force (windows-1250 in the tests), from what the page says.
TEST(Htmlnote, TitleCharacterSets) {
  struct Case {
    const char* what;
    std::string page;
    std::string title;
  } cases[] = {
      {"meta charset", "<meta charset=\"UTF-8\"><title>Ko\xC4\x8Dka</title>", "Ko\xE8ka"},
      {"http-equiv, CJK",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"
       "<title>\xE4\xB8\xAD!</title>",
       "?!"},
      {"byte-order mark", "\xEF\xBB\xBF<title>\xC5\xBDlu\xC5\xA5</title>", "\x8Elu\x9D"},
      {"undeclared valid UTF-8", "<title>Ko\xC4\x8Dka</title>", "Ko\xE8ka"},
      {"windows-1250", "<meta charset='windows-1250'><title>\x8a\xe8</title>", "\x8a\xe8"},
      {"ISO-8859-2",
       "<meta content=\"text/html;charset=ISO-8859-2\" http-equiv=\"content-type\">"
       "<title>\xa9\xe8\xbb</title>",
       "\x8a\xe8\x9d"},
      {"other set kept", "<meta charset=iso-8859-1><title>Ko\xC4\x8Dka</title>", "Ko\xC4\x8Dka"},
      {"declared after the title", "<title>Ko\xC4\x8Dka</title><meta charset=windows-1250>",
       "Ko\xC4\x8Dka"},
  };
  auto host = LoadPlugin("htmlnote");
  // A charset counts only when declared before the title. A set other than UTF-8, windows-1250 or
  // ISO-8859-2 leaves the bytes as they are, and a character the code page lacks becomes "?".
  for (const Case& c : cases) {
    Described d = Describe(*host, WriteFile("page.html", c.page));
    EXPECT_EQ(d.ok, 1) << c.what;
    EXPECT_EQ(d.text, c.title) << c.what;
  }
}

TEST(Htmlnote, PagesWithoutACompleteTitleFail) {
  const char* pages[] = {
      "",
      "<html><body>no title</body></html>",
      "<title>never closed",
      "<title",
      "title</title>",
      "<titlex>t</titlex>",
  };
  auto host = LoadPlugin("htmlnote");
  // Only a full title pair counts: "<titlex>" is a different tag, and a title with no closing tag
  // fails rather than running to the end of the file.
  for (const char* page : pages) {
    Described d = Describe(*host, WriteFile("bad.htm", page));
    EXPECT_EQ(d.ok, 0) << page;
  }
}

TEST(Htmlnote, LongTitlesAreCutTo4095Characters) {
  std::string title;
  for (int i = 0; i < 10000; ++i) title += char('a' + i % 26);
  // Longer than one 16383-byte read as well.
  std::string page = std::string(20000, ' ') + "<title>" + title + "</title>";
  auto host = LoadPlugin("htmlnote");
  Described d = Describe(*host, WriteFile("long.html", page));
  EXPECT_EQ(d.ok, 1);
  // Of 10000 letters, the first 4095 come back, and the length of 4096 includes the NUL.
  EXPECT_EQ(d.text, title.substr(0, 4095));
  EXPECT_EQ(d.length, 4096u);
}

TEST(Htmlnote, ConfigurationStoresTheKeywordsSetting) {
  auto host = LoadPlugin("htmlnote");
  const std::string key = HostKey("htmlnote") + "\\{B8083AD1-B429-45B6-A27B-DCAD4CEA3DEB}";
  auto stored = [&] {
    return qv::Registry(RegistryDir()).GetDword(qv::Hive::CurrentUser, key, "keywords");
  };
  // The key is missing before loading, and Init stores keywords as 0.
  EXPECT_EQ(stored(), 0u);
  struct Step {
    bool check;
    int button;
    uint32_t expected;
  } steps[] = {{true, qv::ui::kIdOk, 1}, {false, qv::ui::kIdCancel, 1}, {false, qv::ui::kIdOk, 0}};
  for (const Step& s : steps) {
    qv::ui::SetDialogScript([&](int id, qv::ui::IDialogControls& c) {
      EXPECT_EQ(id, 102);
      ASSERT_TRUE(c.Has(1002));
      if (c.Checked(1002) != s.check) c.Press(1002);  // a click toggles it
      EXPECT_EQ(c.Checked(1002), s.check);
      // Only OK stores the checkbox state, so the Cancel step leaves the 1 stored by the step
      // before.
      c.Press(s.button);
    });
    host->Info()->Configure(nullptr);
    qv::ui::SetDialogScript({});
    EXPECT_EQ(stored(), s.expected);
  }
}

}  // namespace

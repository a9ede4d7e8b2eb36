// The HTML format: page and thumbnail names, links, icons, columns, category exports,
// the subfolder rule; and Chromium loading the pages with every link and image.
#include <iomanip>
#include <set>
#include <sstream>

#include "ExportFixture.h"
#include "export/ChromiumCheck.h"
#include "export/CHtmlWriter.h"
#include "export/HtmlIcons.h"
#include "platform/StringTable.h"

namespace exporttest {
namespace {

using qv::CHtmlWriter;

// Exports through CHtmlWriter to o.htm, whose pages and pictures go into the subfolder o beside
// it.
class HtmlExportTest : public ExportTest {
 protected:
  // The writer lives only for this call; the caller gets RunSpecialExport's result.
  qv::ExportResult Export(uint32_t what, const std::string& out = "o.htm") {
    qv::CHtmlWriter writer;
    qv::ExportRequest request = Request(what, qv::kFormatHtml, out);
    request.writer = &writer;
    return qv::RunSpecialExport(request);
  }
  // Reads the page with this number from o/, the details page unless thumbnails is set.
  std::string Page(uint32_t number, bool thumbnails = false) {
    return ReadFile(Path("o/") + (thumbnails ? CHtmlWriter::ThumbnailsPageName(number)
                                             : CHtmlWriter::DetailsPageName(number)));
  }
  // Volume 0's file area, which is also its page number; a folder's page is this plus the folder's
  // offset.
  uint32_t V0() { return VolumeAt(0).m_fileArea; }
};

// A thumbnail's file name as the user finds it: eight upper-case hex digits of the entry's
// catalogue position and ".jpg" (written here without the writer's format string).
std::string PictureName(uint32_t position) {
  std::ostringstream name;
  name << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << position << ".jpg";
  return name.str();
}

// Eight upper-case hex digits padded with zeros, so 0x1A2B gives 00001A2B. The thumbnails page
// adds t before .htm, and the largest value still fits in eight digits.
TEST(HtmlNames, PagesAndPicturesAreNamedByPosition) {
  EXPECT_EQ(CHtmlWriter::DetailsPageName(0x1A2Bu), "00001A2B.htm");
  EXPECT_EQ(CHtmlWriter::ThumbnailsPageName(0x1A2Bu), "00001A2Bt.htm");
  EXPECT_EQ(CHtmlWriter::DetailsPageName(0xFFFFFFFFu), "FFFFFFFF.htm");
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Searching again from at + 1 counts overlapping matches, so "aaa" holds "aa" twice.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(HtmlExportTest, PageNamesFollowVolumeAndEntryPositions) {
  // 0x1A000 + 0x2F0 = 0x1A2F0, written as 0001A2F0.
  EXPECT_EQ(CHtmlWriter::DetailsPageName(0x1A000 + 0x2F0), "0001A2F0.htm");
  EXPECT_EQ(CHtmlWriter::ThumbnailsPageName(0x1A000 + 0x2F0), "0001A2F0t.htm");
  OpenSample();
  const qv::ExportResult r = Export(qv::kWhatWholeDatabase);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.failed);
  const uint32_t v0 = V0(), foto = v0 + m_offsets.foto;
  // The empty volume Net gets both pages too.
  for (uint32_t page : {v0, foto, VolumeAt(1).m_fileArea, VolumeAt(2).m_fileArea}) {
    EXPECT_TRUE(Exists(Path("o/") + CHtmlWriter::DetailsPageName(page))) << page;
    EXPECT_TRUE(Exists(Path("o/") + CHtmlWriter::ThumbnailsPageName(page))) << page;
  }
  // The thumbnail: the JPEG bytes of a.jpg's description block, named by the entry's
  // catalogue position.
  const std::string jpg = PictureName(v0 + m_offsets.aJpg);
  EXPECT_EQ(ReadFile(Path("o/") + jpg), m_jpeg);
  // Each icon must be written at its listed byte size.
  for (const qv::HtmlIcon& icon : qv::HtmlIcons())
    EXPECT_EQ(ReadFile(Path("o/") + icon.fileName).size(), icon.size) << icon.fileName;
  EXPECT_EQ(qv::HtmlIcons().size(), 15u);

  const std::string main = ReadFile(Path("o.htm"));
  EXPECT_TRUE(Has(main, "<A HREF=\"o/" + CHtmlWriter::DetailsPageName(v0) + "\">Disk1</A>"));
  EXPECT_TRUE(Has(main, ">CD&amp;Music</A>"));
  // The header shows the catalogue title in lower case although the file was written as
  // Sample.qvd.
  EXPECT_TRUE(Has(
      main,
      "<IMG ALIGN=\"MIDDLE\" BORDER=\"0\" SRC=\"o/qvd.png\">&nbsp;&nbsp;sample.qvd<BR><BR>\r\n"));
  // Volumes sorted by name; six columns on the main page.
  EXPECT_LT(main.find("CD&amp;Music"), main.find("Disk1"));
  EXPECT_EQ(Count(main, "<TH "), 6u);

  // ".." of a volume's page leads to the main page, of a folder's page to its parent.
  EXPECT_TRUE(Has(Page(v0), "<A HREF=\"../o.htm\">..</A>"));
  const std::string fotoPage = Page(foto);
  // All pages share the folder o, so the link up from foto names the volume page directly, without
  // o/.
  EXPECT_TRUE(Has(fotoPage, "<A HREF=\"" + CHtmlWriter::DetailsPageName(v0) + "\">..</A>"));
  EXPECT_TRUE(Has(fotoPage, "<TITLE>Disk1/foto/</TITLE>"));
  EXPECT_TRUE(Has(fotoPage, "<A HREF=\"" + jpg + "\">a.jpg</A>"));
  EXPECT_TRUE(Has(fotoPage, "&nbsp;&nbsp;b&amp;c.txt</FONT></TD>"));  // no thumbnail: no link
  // foto's row is on the volume page, where its comment's CR LF reads as "; ".
  EXPECT_TRUE(Has(Page(v0), "<TD><FONT SIZE=\"1\">fold;er; c</FONT></TD>"));  // foto's comment
  // Folders before files, then by name.
  EXPECT_LT(fotoPage.find(">2003</A>"), fotoPage.find(">a.jpg</A>"));
  const std::string thumbs = Page(foto, true);
  EXPECT_TRUE(Has(thumbs, "<TR><TD><IMG SRC=\"" + jpg + "\"><BR><FONT SIZE=\"1\">"));
  // Only a.jpg has a picture description, so exactly one image appears.
  EXPECT_EQ(Count(thumbs, "<IMG SRC="), 1u);
  EXPECT_TRUE(Has(thumbs, "<A HREF=\"" + CHtmlWriter::DetailsPageName(foto) +
                              "\">Zobrazit detaily</A><BR><BR>\r\n<HR>\r\n"));
}

TEST_F(HtmlExportTest, ExportingTwiceToOneNameFailsOnTheSubfolder) {
  OpenSample();
  EXPECT_TRUE(Export(qv::kWhatWholeDatabase).started);
  m_messages.Clear();
  // The second run finds o already there, giving a folder error that names the path and then the
  // failed-start message.
  EXPECT_FALSE(Export(qv::kWhatWholeDatabase).started);
  EXPECT_EQ(m_messages.Ids(),
            (std::vector<uint32_t>{qv::kMsgFolderCreateError, qv::kMsgExportBeginFailed}));
  EXPECT_TRUE(Has(m_messages.Shown().front().text, Path("o/")));
  // A name without an extension would give the subfolder the page's own name.
  EXPECT_FALSE(Export(qv::kWhatWholeDatabase, "plain").started);
  EXPECT_FALSE(Exists(Path("plain")));
}

// Page numbers are catalogue positions: a damaged catalogue can give a folder and a
// later volume one number. The later node is reported, and the earlier page stays.
TEST_F(HtmlExportTest, APageNumberUsedTwiceIsReportedNotOverwritten) {
  // Drives the writer directly. First's file area 0x100 plus Sub's entry position 0x10 gives page
  // 0x110, the same number as Second's file area.
  CHtmlWriter writer;
  ASSERT_TRUE(writer.Begin(Path("o.htm"), "c.qvd", false));
  CVolumeRecord first, second;
  first.m_name = "First";
  first.m_fileArea = 0x100;
  second.m_name = "Second";
  second.m_fileArea = 0x110;
  CFileItem folder;
  folder.m_name = "Sub";
  folder.m_attributes = kAttrDirectory;
  folder.m_entryPos = 0x10;
  EXPECT_TRUE(writer.Volume(first, ""));
  EXPECT_TRUE(writer.Folder(folder, "", "\\Sub\\"));
  EXPECT_TRUE(writer.EndFolder());
  EXPECT_TRUE(writer.EndFolder());
  EXPECT_TRUE(m_messages.Ids().empty());
  // The clashing volume is refused, yet its EndFolder below still returns true.
  EXPECT_FALSE(writer.Volume(second, ""));
  EXPECT_TRUE(writer.EndFolder());
  EXPECT_TRUE(writer.Finish());
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{qv::kMsgPageNumberTaken});
  EXPECT_TRUE(Has(m_messages.Shown().front().text, "00000110.htm"));
  // Sub's page is kept, and Second is never written into it.
  EXPECT_TRUE(Has(Page(0x110), "Sub"));
  EXPECT_FALSE(Has(Page(0x110), "Second"));
}

TEST_F(HtmlExportTest, WithoutIconsNoPngAndLinkableNamesInBrackets) {
  OpenSample();
  // Zero turns off icons and thumbnails, so no png or jpg is written and linkable names are shown
  // in brackets.
  SetDword(qv::kHtmlExporterSection, "Icons", 0);
  SetDword(qv::kHtmlExporterSection, "Thumbnails", 0);
  ASSERT_TRUE(Export(qv::kWhatWholeDatabase).started);
  for (const auto& entry : std::filesystem::directory_iterator(Path("o"))) {
    EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    EXPECT_NE(entry.path().extension(), ".jpg") << entry.path();
  }
  const std::string fotoPage = Page(V0() + m_offsets.foto);
  EXPECT_TRUE(Has(fotoPage, ">[..]</A>"));
  EXPECT_TRUE(Has(fotoPage, ">[2003]</A>"));
  // With no thumbnail file to link to, a.jpg's name is plain text.
  EXPECT_TRUE(Has(fotoPage, "<TD><FONT SIZE=\"1\">a.jpg</FONT></TD>"));
  // Neither thumbnails nor icons: no link to the thumbnails page.
  EXPECT_FALSE(Has(fotoPage, "Zobrazit pouze"));
}

TEST_F(HtmlExportTest, ColumnsChooseTheDetailsTableButNotTheMainPage) {
  OpenSample();
  // 0x21 has two bits set and the details table gets exactly two headers. The font size -2 is
  // stored as a DWORD and printed signed.
  SetDword(qv::kHtmlExporterSection, "Columns", 0x21);
  SetDword(qv::kHtmlExporterSection, "Font Size", uint32_t(-2));
  ASSERT_TRUE(Export(qv::kWhatWholeDatabase).started);
  const std::string page = Page(V0() + m_offsets.foto);
  EXPECT_EQ(Count(page, "<TH "), 2u);
  EXPECT_TRUE(Has(page, "<TH WIDTH=\"25%\" ALIGN=\"LEFT\"><FONT SIZE=\"-2\" COLOR=\"WHITE\"><B>"));
  // b&c.txt's text description "a;b\r\nc" prints with CR LF turned into "; ".
  EXPECT_TRUE(Has(
      page,
      "&nbsp;&nbsp;b&amp;c.txt</FONT></TD>\r\n<TD><FONT SIZE=\"-2\">a;b; c</FONT></TD>\r\n</TR>"));
  // The main page keeps its six columns whatever Columns says.
  EXPECT_EQ(Count(ReadFile(Path("o.htm")), "<TH "), 6u);
}

TEST_F(HtmlExportTest, CategoryExportLinksCategoryFoldersOnly) {
  OpenSample();
  // Category exports number their pages from 0 in order: the root is 0, Hudba 1, Rock 2 and
  // Prázdná 3.
  ASSERT_TRUE(Export(qv::kWhatAllCategories).started);
  const std::string main = ReadFile(Path("o.htm"));
  // The pseudo-volume has only its name cell.
  EXPECT_TRUE(Has(main, "<A HREF=\"o/00000000.htm\">Kategorie</A></FONT></TD>\r\n</TR>\r\n"));
  const std::string root = Page(0);
  EXPECT_TRUE(Has(root, ">Hudba</A>"));
  const std::string hudba = Page(1);  // the first category folder of the export
  EXPECT_TRUE(Has(hudba, "<TITLE>Kategorie/Hudba/</TITLE>"));
  EXPECT_TRUE(Has(hudba, "<A HREF=\"00000002.htm\">"));                               // Rock
  // A folder reference is shown as volume\path without a link, and a volume reference gets its
  // type's icon.
  EXPECT_TRUE(Has(hudba, "SRC=\"folder.png\">&nbsp;&nbsp;Disk1\\foto</FONT></TD>"));  // no link
  EXPECT_TRUE(Has(hudba, "SRC=\"cdrom.png\">&nbsp;&nbsp;CD&amp;Music</FONT></TD>"));
  // A file reference still links to the picture named by its catalogue position.
  EXPECT_TRUE(Has(hudba, "<A HREF=\"" + PictureName(V0() + m_offsets.aJpg) + "\">"));
  EXPECT_TRUE(Exists(Path("o/") + CHtmlWriter::DetailsPageName(3)));  // Prázdná
}

TEST_F(HtmlExportTest, AmpersandInTheCatalogueNameIsEscapedInTitles) {
  auto w = std::make_shared<qv::CVolumeWriter>(Volume("V", kVolumeRamDisk));
  w->AddFile(File("R&D.txt", 1));
  qv::CCatalogueWriter catalogue;
  catalogue.AddVolume([w](uint32_t start) { return w->Build(start); });
  // The catalogue name A&B.qvd must appear escaped and, like the sample, in lower case.
  Open(catalogue.Build().value(), "A&B.qvd");
  ASSERT_TRUE(Export(qv::kWhatWholeDatabase).started);
  const std::string main = ReadFile(Path("o.htm"));
  EXPECT_TRUE(Has(main, "<TITLE>a&amp;b.qvd</TITLE>"));
  EXPECT_TRUE(Has(main, "&nbsp;&nbsp;a&amp;b.qvd<BR><BR>"));
  const std::string page = Page(VolumeAt(0).m_fileArea);
  EXPECT_TRUE(Has(page, "<A HREF=\"../o.htm\">a&amp;b.qvd</A><BR>"));
  EXPECT_TRUE(Has(page, "R&amp;D.txt"));
  // A RAM-disk volume uses ram.png.
  EXPECT_TRUE(Has(page, "SRC=\"ram.png\""));
}

TEST_F(HtmlExportTest, CharsetIsEscapedAndDefaultsToTheCodePage) {
  // The default is "Windows-" followed by the code page set in SetUp, 1250.
  EXPECT_EQ(qv::DefaultCharset(), "Windows-1250");
  qv::SetCodePage(1252);
  EXPECT_EQ(qv::DefaultCharset(), "Windows-1252");
  EXPECT_EQ(qv::HtmlExporterConfig::Load().charset, "Windows-1252");
  qv::SetCodePage(1250);
  for (const char* good : {"Windows-1250", "utf-8", "ISO_8859-2:1987", "x.y"})
    EXPECT_TRUE(qv::IsValidCharset(good)) << good;
  // Rejected are the empty string, a space, a quote or angle bracket, a 101-character name and a
  // non-ASCII byte.
  for (const std::string& bad : {std::string(), std::string("a b"), std::string("a\"><x"),
                                std::string(101, 'a'), std::string("\xE8")})
    EXPECT_FALSE(qv::IsValidCharset(bad)) << bad;

  // A hand-edited value cannot end the attribute or add markup.
  qv::Registry& r = qv::Registry::Instance();
  const std::string key = qv::ViewerSectionKey(qv::kHtmlExporterSection);
  // The registry value bypasses IsValidCharset. The export still escapes it inside the meta tag,
  // so no SCRIPT element appears.
  r.SetString(qv::Hive::CurrentUser, key, "Charset", "x\"><SCRIPT>");
  OpenSample();
  ASSERT_TRUE(Export(qv::kWhatWholeDatabase).started);
  const std::string main = ReadFile(Path("o.htm"));
  EXPECT_TRUE(Has(main, "charset=x&quot;&gt;&lt;SCRIPT&gt;\">")) << main.substr(0, 400);
  EXPECT_FALSE(Has(main, "<SCRIPT>"));
}

TEST_F(HtmlExportTest, ConfigValuesOutOfRangeReadAsDefaults) {
  struct Case {
    uint32_t sort, ascending, fontSize;
    uint32_t wantSort, wantAscending;
    int32_t wantFont;
  } cases[] = {
      {4, 1, 6, 4, 1, 6},
      {5, 2, 7, 0, 0, 6},
      {0xFFFFFFFF, 0xFFFFFFFF, uint32_t(-2), 0, 0, -2},
      {1, 0, uint32_t(-3), 1, 0, -2},
      {2, 0, 0x7FFFFFFF, 2, 0, 6},
  };
  // Sort 4 is kept, while 5 and 0xFFFFFFFF read as 0, and Ascending 2 reads as 0. Font Size 7 and
  // 0x7FFFFFFF become 6, -3 becomes -2, and -2 and 6 stay.
  for (const Case& c : cases) {
    SetDword(qv::kHtmlExporterSection, "Sort", c.sort);
    SetDword(qv::kHtmlExporterSection, "Ascending", c.ascending);
    SetDword(qv::kHtmlExporterSection, "Font Size", c.fontSize);
    const qv::HtmlExporterConfig config = qv::HtmlExporterConfig::Load();
    EXPECT_EQ(config.sort, c.wantSort) << c.sort;
    EXPECT_EQ(config.ascending, c.wantAscending) << c.ascending;
    EXPECT_EQ(config.fontSize, c.wantFont) << c.fontSize;
  }
}

TEST_F(HtmlExportTest, ChromiumLoadsEveryLinkAndImage) {
  // Without a browser the test is skipped rather than passed.
  if (!HaveChromium())
    GTEST_SKIP() << "*** chromium is NOT installed: the HTML pages were NOT checked in a browser "
                    "(scripts/setup installs it) ***";
  OpenSample();
  ASSERT_TRUE(Export(qv::kWhatWholeDatabase).started);
  // The main page, foto's details page and foto's thumbnails page are each loaded in the checking
  // frame.
  for (const std::string& page :
       {Path("o.htm"), Path("o/") + CHtmlWriter::DetailsPageName(V0() + m_offsets.foto),
        Path("o/") + CHtmlWriter::ThumbnailsPageName(V0() + m_offsets.foto)}) {
    SCOPED_TRACE(page);
    const std::string dom = CheckInChromium(m_dir, page);
    // DONE appears only after every image and link has been awaited; without it, the DOM and the
    // browser log are printed.
    ASSERT_TRUE(Has(dom, "DONE")) << dom << ReadFile(m_dir + "/chromium.log");
    EXPECT_TRUE(Has(dom, "END"));
    EXPECT_FALSE(Has(dom, "BROKEN")) << dom;
    // Each page must show at least two loaded images and three working relative links.
    EXPECT_GE(Count(dom, "IMG-OK"), 2u) << dom;
    EXPECT_GE(Count(dom, "LINK-OK"), 3u) << dom;
  }
  // The check itself sees a missing picture and a missing link target.
  const std::string jpg = PictureName(V0() + m_offsets.aJpg);
  // Removing an icon and a.jpg's thumbnail must show up as broken, proving the check can fail.
  std::filesystem::remove(Path("o/file.png"));
  std::filesystem::remove(Path("o/") + jpg);
  const std::string dom =
      CheckInChromium(m_dir, Path("o/") + CHtmlWriter::DetailsPageName(V0() + m_offsets.foto));
  EXPECT_TRUE(Has(dom, "IMG-BROKEN file.png")) << dom;
  EXPECT_TRUE(Has(dom, "LINK-BROKEN " + jpg)) << dom;
}

}  // namespace
}  // namespace exporttest

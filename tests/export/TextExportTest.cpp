// The two text formats: header, volume, folder and file lines byte for byte, comment
// cleaning, volume choice, category exports, refusals, and a CSV reader's view.
#include "ExportFixture.h"
#include "export/SelectedList.h"

namespace exporttest {
namespace {

using qv::kFormatSeparator;
using qv::kFormatTab;

// Builds the expected file text. Each UTF-8 literal goes through Ansi and is ended with CR LF,
// which is how every line of the export ends.
std::string Lines(std::initializer_list<const char*> utf8Lines) {
  std::string text;
  for (const char* line : utf8Lines) text += Ansi(line) + "\r\n";
  return text;
}

// The tab header has eight columns. It is written in UTF-8 here and converted like every other
// line.
const char* kTabHeader = "Jednotka\tSložka\tSoubor\tZnámka\tVelikost\tDatum\tČas\tKomentář";

// Each volume gets a line whose folder, file and mark columns are empty. Every folder then gets a
// "." line followed by its files. Folder paths begin and end with a backslash, and pack.zip is
// listed as a folder. Entries without a date leave both the date and time empty. Net has no items,
// so only its volume line appears.
TEST_F(ExportTest, TabWholeDatabaseIsByteExact) {
  OpenSample();
  const qv::ExportResult r =
      qv::RunSpecialExport(Request(qv::kWhatWholeDatabase, kFormatTab, "o.txt"));
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.failed);
  EXPECT_FALSE(r.readErrors);
  const std::string expected = Lines({
      kTabHeader,
      "Disk1\t\t\t\t2.41 KB\t14.11.2023\t22:13:20\tVol note;x; end",
      "Disk1\t\\\treadme.txt\t2\t100 B\t9.9.2001\t1:46:40\t",
      "Disk1\t\\foto\\\t.\t3\t0 B\t9.9.2001\t1:46:40\tfold;er; c",
      "Disk1\t\\foto\\\ta.jpg\t0\t2.00 KB\t9.9.2001\t1:46:40\t640x320x24bit - 0 bar.  (JPEG)",
      "Disk1\t\\foto\\\tb&c.txt\t0\t5 B\t9.9.2001\t1:46:40\ta;b; c",
      "Disk1\t\\foto\\2003\\\t.\t0\t0 B\t\t\t",
      "Disk1\t\\foto\\2003\\\tx<y>.txt\t0\t0 B\t\t\t",
      "Disk1\t\\pack.zip\\\t.\t0\t300 B\t\t\t",
      "Disk1\t\\pack.zip\\\tinner.txt\t0\t10 B\t9.9.2001\t1:46:40\t",
      "CD&Music\t\t\t\t3.81 MB\t\t\t",
      "CD&Music\t\\\tsong.mp3\t4\t3.81 MB\t9.9.2001\t1:46:40\t",
      "Net\t\t\t\t0 B\t\t\t",
  });
  EXPECT_EQ(ReadFile(Path("o.txt")), expected);
  // The final message and the status texts.
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{qv::kMsgExportDone});
  const auto status = m_messages.StatusTexts();
  ASSERT_FALSE(status.empty());
  // The status line first announces the first volume and ends on the done text.
  EXPECT_EQ(status.front(), Ansi("Exportuji Disk1..."));
  EXPECT_EQ(status.back(), Ansi("Export dokončen"));
}

// Lines of `text` (CR LF ended) that start with `prefix`.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end - at);
    // rfind from position 0 is a starts-with test.
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return out;
}

TEST_F(ExportTest, ChosenSeparatorReplacesItInItemCommentsButNotInTheVolumeComment) {
  OpenSample();
  qv::ExportRequest request = Request(qv::kWhatWholeDatabase, kFormatSeparator, "o.csv");
  request.separator = ';';
  ASSERT_TRUE(qv::RunSpecialExport(request).started);
  const std::string text = ReadFile(Path("o.csv"));
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            Ansi("Jednotka;Složka;Soubor;Známka;Velikost;Datum;Čas;Komentář"));
  // TAB becomes a space, the separator stays (volume); CR LF becomes "; " and then the
  // separator a space (folders and files).
  EXPECT_EQ(LinesStarting(text, "Disk1;;"),
            std::vector<std::string>{"Disk1;;;;2.41 KB;14.11.2023;22:13:20;Vol note;x; end"});
  // In the tab export this comment reads "fold;er; c". With ';' as the separator, each ';' then
  // becomes a space, giving "fold er  c".
  EXPECT_EQ(LinesStarting(text, "Disk1;\\foto\\;.;"),
            std::vector<std::string>{"Disk1;\\foto\\;.;3;0 B;9.9.2001;1:46:40;fold er  c"});
  EXPECT_EQ(LinesStarting(text, "Disk1;\\foto\\;b&c"),
            std::vector<std::string>{"Disk1;\\foto\\;b&c.txt;0;5 B;9.9.2001;1:46:40;a b  c"});
}

TEST_F(ExportTest, OnlyTheChosenVolumesAreExported) {
  OpenSample();
  // Both scopes take their volumes from chosenVolumes. Picking indexes 2 and 0 keeps Net and Disk1
  // and drops CD&Music.
  for (uint32_t what : {qv::kWhatCurrentVolumes, qv::kWhatChosenVolumes}) {
    SCOPED_TRACE(what);
    qv::ExportRequest request = Request(what, kFormatTab, "o.txt");
    request.chosenVolumes = {VolumeAt(2), VolumeAt(0)};
    const qv::ExportResult r = qv::RunSpecialExport(request);
    EXPECT_FALSE(r.readErrors);  // a volume left out is not a damaged one
    const std::string text = ReadFile(Path("o.txt"));
    // Nine lines: the Disk1 volume line plus its eight item lines, the same as in the
    // whole-database export.
    EXPECT_EQ(LinesStarting(text, "Disk1\t").size(), 9u);
    EXPECT_TRUE(LinesStarting(text, "CD&Music").empty());
    EXPECT_EQ(LinesStarting(text, "Net\t"), std::vector<std::string>{"Net\t\t\t\t0 B\t\t\t"});
  }
}

TEST_F(ExportTest, AllCategoriesOfACatalogueWithoutCategoriesGiveOnlyThePseudoVolume) {
  // Loads the sample without categories. Both values of Only Bytes are tried, and each pass
  // rewrites o.txt.
  OpenSample(false);
  for (const bool onlyBytes : {false, true}) {
    SetDword("Settings", "Only Bytes", onlyBytes);
    const qv::ExportRequest request = Request(qv::kWhatAllCategories, kFormatTab, "o.txt");
    EXPECT_TRUE(request.categoryFolders.empty());
    ASSERT_TRUE(qv::RunSpecialExport(request).started);
    EXPECT_EQ(
        ReadFile(Path("o.txt")),
        Lines({kTabHeader, onlyBytes ? "Kategorie\t\t\t\t0\t\t\t" : "Kategorie\t\t\t\t0 B\t\t\t"}));
  }
}

TEST_F(ExportTest, CategoryExportNamesItemsByVolumeAndPath) {
  OpenSample();
  // The folder column holds the category path with forward slashes. The file column names each
  // item by its volume and backslash path: a file, a folder (Disk1\foto, without a trailing
  // backslash) or a whole volume (CD&Music). Each category has its "." line, and Rock follows its
  // parent Hudba.
  ASSERT_TRUE(qv::RunSpecialExport(Request(qv::kWhatAllCategories, kFormatTab, "o.txt")).started);
  EXPECT_EQ(ReadFile(Path("o.txt")),
            Lines({kTabHeader, "Kategorie\t\t\t\t0 B\t\t\t", "Kategorie\t/Hudba/\t.\t0\t0 B\t\t\t",
                   "Kategorie\t/Hudba/\tDisk1\\foto\\a.jpg\t0\t2.00 KB\t9.9.2001\t1:46:40\t"
                   "640x320x24bit - 0 bar.  (JPEG)",
                   "Kategorie\t/Hudba/\tCD&Music\t0\t3.81 MB\t\t\t",
                   "Kategorie\t/Hudba/\tDisk1\\foto\t3\t0 B\t9.9.2001\t1:46:40\tfold;er; c",
                   "Kategorie\t/Hudba/Rock/\t.\t0\t0 B\t\t\t",
                   "Kategorie\t/Hudba/Rock/\tDisk1\\readme.txt\t2\t100 B\t9.9.2001\t1:46:40\t",
                   "Kategorie\t/Prázdná/\t.\t0\t0 B\t\t\t"}));
  // What 500 with a selected category: that category with everything below it.
  qv::ExportRequest one = Request(qv::kWhatCurrentCategory, kFormatTab, "one.txt");
  // Prázdná has nothing below it, so the result is the pseudo volume line and that category's own
  // line.
  one.categoryFolders =
      qv::CategoryFoldersFor(qv::kWhatCurrentCategory, m_doc->Categories(), TopCategory(Ansi("Prázdná")));
  ASSERT_TRUE(qv::RunSpecialExport(one).started);
  EXPECT_EQ(ReadFile(Path("one.txt")), Lines({kTabHeader, "Kategorie\t\t\t\t0 B\t\t\t",
                                              "Kategorie\t/Prázdná/\t.\t0\t0 B\t\t\t"}));
}

TEST_F(ExportTest, ShowAndOnlyBytesSettingsShapeNamesAndSizes) {
  OpenSample();
  // Only Bytes writes sizes as byte counts grouped by spaces: 4 000 000 / 1 048 576 ≈ 3.81, the MB
  // figure seen elsewhere. Show 2 gives the file name in capitals.
  SetDword("Settings", "Only Bytes", 1);
  SetDword("Settings", "Show", 2);
  ASSERT_TRUE(qv::RunSpecialExport(Request(qv::kWhatWholeDatabase, kFormatTab, "o.txt")).started);
  const std::string text = ReadFile(Path("o.txt"));
  EXPECT_EQ(
      LinesStarting(text, "CD&Music"),
      (std::vector<std::string>{"CD&Music\t\t\t\t4 000 000\t\t\t",
                                "CD&Music\t\\\tSONG.MP3\t4\t4 000 000\t9.9.2001\t1:46:40\t"}));
}

// Each refusal returns before the target is created. Their messages are checked in order at the
// end.
TEST_F(ExportTest, RefusalsComeBeforeAnythingIsWritten) {
  OpenSample();
  qv::ExportRequest empty = Request(qv::kWhatWholeDatabase, kFormatSeparator, "empty.txt");
  // A '\0' separator counts as an empty one.
  empty.separator = '\0';
  EXPECT_FALSE(qv::RunSpecialExport(empty).started);
  EXPECT_FALSE(Exists(Path("empty.txt")));
  const qv::ExportRequest missing = Request(qv::kWhatWholeDatabase, kFormatTab, "no/such/o.txt");
  EXPECT_FALSE(qv::RunSpecialExport(missing).started);
  // Chosen volumes without any: message 155, never "Export dokončen" over an empty file.
  const qv::ExportRequest none = Request(qv::kWhatCurrentVolumes, kFormatTab, "none.txt");
  EXPECT_FALSE(qv::RunSpecialExport(none).started);
  EXPECT_FALSE(Exists(Path("none.txt")));
  EXPECT_EQ(m_messages.Ids(), (std::vector<uint32_t>{qv::kMsgEmptySeparator,
                                                     qv::kMsgTargetCreateError,
                                                     qv::kMsgNoVolumeChosen}));
}

TEST_F(ExportTest, AFullDiskIsReportedNotAnnouncedAsDone) {
  // /dev/full opens but fails every write, so the export starts, then fails and reports an error
  // instead of the done message.
  if (!Exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  OpenSample();
  qv::ExportRequest request = Request(qv::kWhatWholeDatabase, kFormatTab, "x");
  request.outputPath = "/dev/full";
  const qv::ExportResult r = qv::RunSpecialExport(request);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.failed);
  const auto ids = m_messages.Ids();
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), qv::kMsgTargetCreateError);
}

TEST_F(ExportTest, ACsvReaderReadsBackTheSameFields) {
  OpenSample();
  qv::ExportRequest request = Request(qv::kWhatWholeDatabase, kFormatSeparator, "o.csv");
  request.separator = ';';
  // The expected fields come from splitting each line at every ';', including those kept in the
  // volume comment. The reader splits them the same way because no field is quoted.
  ASSERT_TRUE(qv::RunSpecialExport(request).started);
  // Python's csv module with the same separator, one field per output line, rows
  // ended by an empty line (written in UTF-8).
  const std::string script =
      "import csv,sys\n"
      "with open(sys.argv[1], newline='', encoding='cp1250') as f:\n"
      "  for row in csv.reader(f, delimiter=';'):\n"
      "    sys.stdout.write(''.join(x + '\\n' for x in row) + '\\n')\n";
  // The unnamed stream is flushed and closed at the end of this statement, before python3 runs.
  std::ofstream(Path("read.py")) << script;
  ASSERT_EQ(Shell("python3 " + Path("read.py") + " " + Path("o.csv") + " > " + Path("fields.txt")),
            0);
  std::string expected;
  const std::string text = ReadFile(Path("o.csv"));
  for (const std::string& line : LinesStarting(text, "")) {
    // The script prints UTF-8, so the cp1250 lines are converted before comparing.
    std::string row = qv::AnsiToUtf8(line);
    for (char& c : row)
      if (c == ';') c = '\n';
    expected += row + "\n\n";
  }
  EXPECT_EQ(ReadFile(Path("fields.txt")), expected);
  // Thirteen lines: the header and the twelve entry lines of the whole database.
  EXPECT_EQ(LinesStarting(text, "").size(), 13u);
}

// Entries are joined with CR LF, including after the last. ".." is written as given. Saving into a
// missing folder returns false and raises the create error.
TEST_F(ExportTest, SelectedRowsListForClipboardAndFile) {
  const std::vector<std::string> names = {"a.txt", "..", "b.txt"};
  EXPECT_EQ(qv::SelectedListText({"a.txt", "b.txt"}), "a.txt\r\nb.txt\r\n");
  ASSERT_TRUE(qv::SaveSelectedList(names, Path("seznam.txt")));
  EXPECT_EQ(ReadFile(Path("seznam.txt")), "a.txt\r\n..\r\nb.txt\r\n");
  EXPECT_FALSE(qv::SaveSelectedList(names, Path("missing/seznam.txt")));
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{qv::kMsgTargetCreateError});
}

}  // namespace
}  // namespace exporttest

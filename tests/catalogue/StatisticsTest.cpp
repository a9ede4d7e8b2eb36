/*
 * Tests the extension statistics: CStatisticsTable keeps a count and a total size for each
 * lower-cased extension, plus a ".*" total. CountStatistics, or the CStatisticsCount worker, fills
 * the table from a volume table, and StatisticsRows with StatisticsExport turn it into
 * tab-separated text. The counts run over SampleCatalogue from RecordsTestUtil.h, whose layout
 * comment gives the expected figures.
 */
#include "catalogue/Statistics.h"

#include <gtest/gtest.h>

#include "RecordsTestUtil.h"
#include "platform/CodePage.h"

namespace {

using qv::Utf8ToAnsi;

// Renders each entry as "[ext] count size" so that a whole table can be compared as one vector.
std::vector<std::string> Lines(const CStatisticsTable& t) {
  std::vector<std::string> out;
  for (const ExtensionStat& e : t.Entries())
    out.push_back("[" + e.extension + "] " + std::to_string(e.count) + " " + std::to_string(e.size));
  return out;
}

TEST(Statistics, ExtensionsIgnoreCaseAndKeepTheLastDot) {
  struct Case {
    const char* name;
    const char* extension;
  } cases[] = {{"A.TXT", ".txt"}, {"b.txt", ".txt"}, {"noext", ""}, {"arch.tar.GZ", ".gz"},
               {".bashrc", ".bashrc"}, {"trailing.", "."}, {"\xC8\x45.\xC8", ".\xE8"}};
  for (const Case& c : cases) EXPECT_EQ(NameExtension(c.name), c.extension) << c.name;

  CStatisticsTable table;
  table.Add("A.TXT", 10);
  table.Add("b.txt", 5);
  table.Add("x", 1);
  // Entries keep the order of first sight: .txt came before the extensionless x; the total also
  // counts x.
  EXPECT_EQ(Lines(table), (std::vector<std::string>{"[.txt] 2 15", "[] 1 1"}));
  EXPECT_EQ(table.Total().extension, ".*");
  EXPECT_EQ(table.Total().count, 3u);
  EXPECT_EQ(table.Total().size, 16u);
}

struct Names : IExtensionTypeNames {
  std::string TypeName(const std::string& e) override { return e == ".txt" ? "Text" : ""; }
};

// A known extension uses its type name; any other extension is upper-cased without its dot and
// followed by a fixed word, while an empty or lone-dot extension gives the word alone.
TEST(Statistics, TypeTextsFollowTheSouborRules) {
  Names names;
  EXPECT_EQ(ExtensionTypeText(names, ".txt"), "Text");
  EXPECT_EQ(ExtensionTypeText(names, ".doc"), "DOC Soubor");
  EXPECT_EQ(ExtensionTypeText(names, ""), "Soubor");
  EXPECT_EQ(ExtensionTypeText(names, "."), "Soubor");
  EXPECT_EQ(ExtensionTypeText(names, ".*"), Utf8ToAnsi("Všechny soubory"));
}

TEST(Statistics, CountsAVolumeRangeWithArchivesAsFiles) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  CStatisticsTable table;
  std::atomic<bool> stop{false};
  std::vector<std::string> status;
  std::vector<int> percents;
  StatisticsProgress progress{[&](const std::string& s) { status.push_back(s); },
                              [&](int p) { percents.push_back(p); }};
  EXPECT_EQ(CountStatistics(sample.opened.Table(), {0, 1, 2}, nullptr, stop, progress, &table),
            StatsOutcome::Complete);
  // From the sample: .txt is r1 and r2 (10 + 20); the eight extensionless files a1, a2, b1, c1,
  // e1, z1, z2 and x sum to 322; Z.zip counts once as a .zip file of its stored 5000 bytes, while
  // its members are counted too.
  EXPECT_EQ(Lines(table),
            (std::vector<std::string>{"[.txt] 2 30", "[] 8 322", "[.zip] 1 5000"}));
  // There is one status text per volume, in slot order; the rootless Empty volume is still named.
  EXPECT_EQ(status, (std::vector<std::string>{"Analyzuji Data", "Analyzuji Empty", "Analyzuji ftp"}));
  ASSERT_FALSE(percents.empty());
  for (int p : percents) EXPECT_LE(p, 100);

  // Only the selected volumes.
  table.Clear();
  // The filter keeps only slot 2, the ftp volume with its one 7-byte file x.
  EXPECT_EQ(CountStatistics(sample.opened.Table(), {0, 1, 2}, [](uint32_t s) { return s == 2; },
                            stop, {}, &table),
            StatsOutcome::Complete);
  EXPECT_EQ(Lines(table), (std::vector<std::string>{"[] 1 7"}));

  // A stop request ends the count.
  table.Clear();
  // The stop flag is set before the call, so the count ends before it adds anything.
  stop = true;
  EXPECT_EQ(CountStatistics(sample.opened.Table(), {0}, nullptr, stop, {}, &table),
            StatsOutcome::Stopped);
  EXPECT_TRUE(table.Entries().empty());
}

TEST(Statistics, UnreadableVolumeFailsTheCount) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  // Moves slot 1's position 100 bytes past the end of the file, so its record cannot be read.
  sample.opened.Positions()[1] = uint32_t(sample.opened.Size() + 100);
  CStatisticsTable table;
  std::atomic<bool> stop{false};
  EXPECT_EQ(CountStatistics(sample.opened.Table(), {1}, nullptr, stop, {}, &table),
            StatsOutcome::Failed);
}

TEST(Statistics, WorkerCountsAndStops) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  CStatisticsTable table;
  CStatisticsCount count;
  // The volume table may be a temporary, as the document's Volumes() gives it.
  ASSERT_TRUE(count.Start(sample.opened.Table(), {0, 1, 2}, nullptr, {}, &table));
  count.Wait();
  EXPECT_FALSE(count.Running());
  EXPECT_EQ(count.Outcome(), StatsOutcome::Complete);
  // 11 is the full count above: 2 .txt files, 8 extensionless files and 1 .zip.
  EXPECT_EQ(table.Total().count, 11u);
  count.Stop();  // harmless once finished
}

TEST(Statistics, SortingAndExport) {
  CStatisticsTable table;
  table.Add("a.B", 300);
  table.Add("c.a", 100);
  table.Add("d.a", 100);
  table.Add("e.c", 200);
  // Ascending by extension; the upper-case B of "a.B" was folded into .b when it was added.
  table.Sort(StatsColumn::Extension, true);
  EXPECT_EQ(Lines(table), (std::vector<std::string>{"[.a] 2 200", "[.b] 1 300", "[.c] 1 200"}));
  // Descending by count puts .a, with 2 files, first; the order of the tied entries is not
  // checked.
  table.Sort(StatsColumn::Count, false);
  EXPECT_EQ(Lines(table).front(), "[.a] 2 200");
  table.Sort(StatsColumn::Size, false);
  EXPECT_EQ(Lines(table).front(), "[.b] 1 300");
  table.Sort(StatsColumn::Type, false);
  // Descending by type text gives .c, .b, .a, the reverse of the extension order.
  EXPECT_EQ(Lines(table), (std::vector<std::string>{"[.c] 1 200", "[.b] 1 300", "[.a] 2 200"}));
  table.Add("x.b", 1);  // the index still finds the entry after sorting
  // x.b is added to .b, which is at position 1 of the current order, raising its count to 2.
  EXPECT_EQ(table.Entries()[1].count, 2u);

  CNoTypeNames names;
  std::vector<StatisticsRow> rows = StatisticsRows(table, names);
  // The three entries plus the ".*" total row, which comes last.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows.back().cells[0], ".*");
  // A header line, then one line per row, with each cell followed by a tab and sizes given in
  // bytes: .b is now 300 + 1 = 301, and the total is 5 files and 701 bytes.
  EXPECT_EQ(StatisticsExport(rows),
            Utf8ToAnsi("Přípona\tTyp\tPočet souborů\tVelikost\t\n"
                       ".c\tC Soubor\t1\t200 B\t\n"
                       ".b\tB Soubor\t2\t301 B\t\n"
                       ".a\tA Soubor\t2\t200 B\t\n"
                       ".*\tVšechny soubory\t5\t701 B\t\n"));
  qvtest::ScopedFolder dir;
  ASSERT_TRUE(WriteStatisticsExport(rows, dir.File("s.txt")));
  auto bytes = dir.Read(dir.File("s.txt"));
  // The written file holds exactly the export text, byte for byte.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), StatisticsExport(rows));
}

}  // namespace

// The result list as data: column texts, sorting and column clicks, export, and the
// grouping of duplicates.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "catalogue/DisplayName.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"
#include "search/Duplicates.h"
#include "search/SearchCriteria.h"
#include "search/SearchResultList.h"
#include "search/SearchTestEnv.h"

namespace qv::test {
namespace {

class SearchResultListTest : public ConfigFolderTest {};

CFileItem Item(const std::string& name, uint64_t size, bool folder = false, uint16_t rating = 0,
               uint64_t time = 0) {
  CFileItem item;
  item.m_name = name;
  item.m_size = size;
  item.m_rating = rating;
  item.m_time = time;
  item.m_attributes = folder ? 0x10 : 0x20;
  return item;
}

// Appends a row in folder `path` of volume 0.
void Add(ResultRows& rows, const CFileItem& item, const std::string& path = "D\\",
         std::string_view comment = {}, EntryKind kind = EntryKind::kFile) {
  ASSERT_TRUE(rows.BeginFolder(0, path));
  if (kind == EntryKind::kFile && (item.m_attributes & 0x10)) kind = EntryKind::kFolder;
  ASSERT_TRUE(rows.Add(item, kind, comment));
}

std::vector<std::string> NamesOf(const ResultRows& rows) {
  std::vector<std::string> names;
  for (size_t i = 0; i < rows.Size(); ++i) names.push_back(rows.ColumnText(i, kResName));
  return names;
}

TEST_F(SearchResultListTest, ColumnTexts) {
  CFileItem file =
      Item("a.txt", 1536, false, 3, UnixToFileTime(1044100800));  // 1 Feb 2003 12:00 UTC
  file.m_attributes = 0x01 | 0x20 | 0x04 | 0x800;
  setenv("TZ", "UTC", 1);
  tzset();
  ReloadDateTimeFormats();
  ResultRows rows;
  Add(rows, file, "D\\", "c");
  Add(rows, Item("pagefile.sys", kUnknownSize));
  Add(rows, Item("dir", 0, true));
  Add(rows, file, "D\\", "c", EntryKind::kVolume);
  const std::vector<std::string> expected = {"a.txt",    "[3]",      "D\\",   "1.50 KB",
                                             "1.2.2003", "12:00:00", "ra-sc", "c"};
  for (int c = 0; c < kResultColumns; ++c)
    EXPECT_EQ(rows.ColumnText(0, c), expected[size_t(c)]) << c;
  EXPECT_EQ(rows.ColumnText(1, kResSize), "?");
  EXPECT_EQ(rows.ColumnText(2, kResSize), Str(141));
  EXPECT_EQ(rows.ColumnText(2, kResRating), "");
  EXPECT_EQ(rows.ColumnText(2, kResAttributes), "-----");
  EXPECT_EQ(rows.ColumnText(3, kResRating), "");  // a volume's "rating" is its type

  EXPECT_EQ(FirstCommentLine("one\r\ntwo"), "one");
  EXPECT_EQ(FirstCommentLine(std::string(300, 'x')).size(), kResultCommentMax);
}

// Batches appended from the worker keep names, paths, comments, volumes and items; a
// folder's path is stored once; texts longer than an arena block keep their bytes;
// marked rows go at once and the others keep their order.
TEST_F(SearchResultListTest, RowsAppendAndCompact) {
  const std::string longPath = "V\\" + std::string(3u << 20, 'p') + "\\";
  ResultRows list;
  for (int batchNo = 0; batchNo < 3; ++batchNo) {
    ResultRows batch;
    batch.SetShow(kShowUpper);
    ASSERT_TRUE(batch.SetVolume(2, 77, 3, "Vol"));
    for (int i = 0; i < 3000; ++i) {
      const int n = batchNo * 3000 + i;
      ASSERT_TRUE(batch.BeginFolder(2, n < 4500 ? "V\\a\\" : "V\\b\\"));
      CFileItem item = Item("f" + std::to_string(n), uint64_t(n));
      item.m_ratingPos = 1000 + n;
      item.m_contentsPos = 5000;
      item.m_contentsLength = 7;
      item.m_descriptionLength = 3;
      ASSERT_TRUE(batch.Add(item, EntryKind::kFile, n % 2 ? "odd" : ""));
    }
    if (batchNo == 2) {
      ASSERT_TRUE(batch.BeginFolder(2, longPath));
      ASSERT_TRUE(batch.Add(Item(std::string(70000, 'n'), 1), EntryKind::kFile));
    }
    ASSERT_TRUE(list.AppendRows(batch));
    EXPECT_TRUE(batch.Empty());
  }
  ASSERT_EQ(list.Size(), 9001u);
  EXPECT_EQ(list.ColumnText(4499, kResName), "F4499");
  EXPECT_EQ(list.Path(4499), "V\\a\\");
  EXPECT_EQ(list.Path(4500), "V\\b\\");
  EXPECT_EQ(list.Row(4499).folder, list.Row(0).folder);  // one path for the folder's rows
  EXPECT_EQ(list.Row(8999).folder, list.Row(4500).folder);
  EXPECT_EQ(list.Comment(8999), "odd");
  EXPECT_EQ(list.Comment(8998), "");
  EXPECT_EQ(list.Path(9000), longPath);
  EXPECT_EQ(list.Name(9000), std::string(65535, 'n'));  // names are bounded by 16 bits
  ASSERT_NE(list.Volume(2), nullptr);
  EXPECT_EQ(list.Volume(2)->name, "Vol");
  EXPECT_EQ(list.Slot(5000), 2u);
  const CFileItem back = list.Item(123);
  EXPECT_EQ(back.m_name, "f123");
  EXPECT_EQ(back.m_ratingPos, 1123);
  EXPECT_EQ(back.m_descriptionPos, 5007);
  EXPECT_EQ(back.m_entryPos, 1123 - 5 - 4);

  for (size_t i = 0; i < list.Size(); ++i)
    if (i % 3 != 0) list.Mark(i);
  list.Compact();
  ASSERT_EQ(list.Size(), 3001u);
  EXPECT_EQ(list.ColumnText(1, kResName), "F3");
  EXPECT_EQ(list.ColumnText(2999, kResSize), FormatSize(8997));
  EXPECT_EQ(list.Path(3000), longPath);
  EXPECT_LE(list.MemoryBytes(), 2 * (size_t(4096) * 64 + longPath.size() + (1u << 20)) + 65536);
}

// Paths of about an arena block's length (256 KB), first in a list and after other
// texts: each one is stored whole, in the current block, a new one or a block of its own.
TEST_F(SearchResultListTest, TextsAroundTheBlockLength) {
  constexpr size_t kBlock = size_t(256) << 10;
  for (const size_t first : {kBlock - 2, kBlock - 1, kBlock, kBlock + 1}) {
    ResultRows rows;
    std::vector<std::string> paths;
    for (const size_t length : {first, size_t(3), kBlock - 1, kBlock, size_t(5), kBlock - 8})
      paths.push_back(std::string(length, char('a' + paths.size())));
    for (size_t i = 0; i < paths.size(); ++i) Add(rows, Item("n" + std::to_string(i), i), paths[i]);
    ASSERT_EQ(rows.Size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(rows.Path(i), paths[i]) << first << " row " << i;
      EXPECT_EQ(rows.Name(i), "n" + std::to_string(i));
    }
  }
}

// The worker fills one batch again and again: every round's names, comments and paths
// arrive whole, also when a round's texts fill more than one arena block and when they
// no longer fit the list's current block, and when a round's whole blocks of rows are
// handed over because the list ends at a block's end (4096 rows a block).
TEST_F(SearchResultListTest, ABatchFilledAgainKeepsEveryText) {
  const std::vector<std::vector<int>> sequences = {
      {300, 300, 300, 300, 300, 5000, 300, 300, 300, 300, 300, 300},
      // empty list: taken whole; aligned: whole block; a round that aligns the list again;
      // one and a half blocks with long comments; rows after the taken blocks.
      {4096, 4096, 300, 3796, 6200, 300, 4096},
  };
  for (const std::vector<int>& counts : sequences) {
    ResultRows list, batch;
    std::vector<std::string> names, comments, paths;
    for (size_t round = 0; round < counts.size(); ++round) {
      const bool longComments = counts[round] >= 5000;
      for (int i = 0; i < counts[round]; ++i) {
        const std::string path =
            "V\\r" + std::to_string(round) + "\\" + std::to_string(i / 100);
        const std::string name = "n" + std::to_string(round) + "_" + std::to_string(i);
        const std::string comment =
            i % 3 == 0 ? "" : std::string(longComments ? 255 : 10, char('a' + i % 26));
        ASSERT_TRUE(batch.BeginFolder(1, path));
        ASSERT_TRUE(batch.Add(Item(name, uint64_t(i)), EntryKind::kFile, comment));
        names.push_back(name), comments.push_back(comment), paths.push_back(path);
      }
      ASSERT_TRUE(list.AppendRows(batch));
      EXPECT_TRUE(batch.Empty());
    }
    ASSERT_EQ(list.Size(), names.size());
    for (size_t i = 0; i < list.Size(); ++i) {
      ASSERT_EQ(list.Name(i), names[i]) << i;
      ASSERT_EQ(list.Comment(i), comments[i]) << i;
      ASSERT_EQ(list.Path(i), paths[i]) << i;
    }
  }
}

TEST_F(SearchResultListTest, SortingKeepsFoldersFirstInBothDirections) {
  ResultRows rows;
  for (const CFileItem& item :
       {Item("b", 5), Item("Zdir", 0, true), Item("A", 7), Item("adir", 0, true), Item("c", 5)})
    Add(rows, item);
  SortResultRows(rows, kResName, true);
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"adir", "Zdir", "A", "b", "c"}));
  SortResultRows(rows, kResName, false);
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Zdir", "adir", "c", "b", "A"}));
  SortResultRows(rows, kResSize, true);  // equal sizes keep their order
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Zdir", "adir", "c", "b", "A"}));
  SortResultRows(rows, kResAttributes, true);  // does not sort, folders still first
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Zdir", "adir", "c", "b", "A"}));
  const std::vector<std::string> before = NamesOf(rows);
  SortResultRows(rows, -1, false);
  EXPECT_EQ(NamesOf(rows), before);
}

// The keyed sort against the plain rule (a stable sort by ResultRowBefore): names that
// share long prefixes, differ in letter case or length only, hold a zero byte; folders
// whose paths repeat apart, equal sizes and times; every column, both directions.
TEST_F(SearchResultListTest, KeyedSortAgreesWithTheRowRule) {
  ResultRows rows;
  const std::string prefix = "Holiday report from the ";
  const char* const paths[] = {"D\\b\\", "D\\A\\", "D\\a\\", "D\\a\\x\\"};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xffff;
  };
  for (int i = 0; i < 3000; ++i) {
    std::string name;
    switch (next() % 6) {
      case 0:
        name = prefix + std::to_string(next() % 50);
        break;
      case 1:
        name = prefix.substr(0, next() % prefix.size());
        break;
      case 2:
        name = "HOLIDAY REPORT FROM THE " + std::to_string(next() % 50);
        break;
      case 3:
        name = std::string("ab\0", 3) + std::string(next() % 12, 'c');
        break;
      case 4:
        name = "ab" + std::string(next() % 3, '\0');
        break;
      default:
        name = "f" + std::to_string(next() % 100);
        break;
    }
    CFileItem item = Item(name, next() % 7, next() % 9 == 0, uint16_t(next() % 3),
                          132000000000000000ull + next() % 5);
    Add(rows, item, paths[(i / 7 + next() % 2) % 4]);
  }
  std::vector<uint32_t> order;
  for (int column = 0; column < kResultColumns; ++column) {
    for (bool ascending : {true, false}) {
      std::vector<uint32_t> expected(rows.Size());
      for (uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
      std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
        return ResultRowBefore(rows, a, b, column, ascending);
      });
      ASSERT_TRUE(ResultSortOrder(rows, column, ascending, &order));
      EXPECT_EQ(order, expected) << "column " << column << (ascending ? " up" : " down");
    }
  }
  // Arranged apart and adopted, the rows stand as Permute puts them.
  ASSERT_TRUE(ResultSortOrder(rows, kResName, true, &order));
  const std::vector<std::string> before = NamesOf(rows);
  ArrangedRows arranged;
  ASSERT_TRUE(rows.Arrange(order, &arranged));
  EXPECT_EQ(NamesOf(rows), before);  // the list is unchanged until it adopts them
  ASSERT_TRUE(rows.Adopt(std::move(arranged)));
  const std::vector<std::string> after = NamesOf(rows);
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[order[i]]);
  ArrangedRows stale;
  ASSERT_TRUE(rows.Arrange(order, &stale));
  Add(rows, Item("late", 1));
  EXPECT_FALSE(rows.Adopt(std::move(stale)));  // made before the list changed
  std::atomic<bool> cancel{true};
  EXPECT_FALSE(ResultSortOrder(rows, kResName, true, &order, &cancel));
}

TEST_F(SearchResultListTest, ColumnClicks) {
  ResultSortState s;
  EXPECT_TRUE(s.Click(kResPath));
  EXPECT_EQ(s.column, kResPath);
  EXPECT_TRUE(s.ascending);
  EXPECT_TRUE(s.Click(kResPath));
  EXPECT_FALSE(s.ascending);
  EXPECT_TRUE(s.Click(kResSize));
  EXPECT_EQ(s.column, kResSize);
  EXPECT_EQ(s.previous, kResPath);
  EXPECT_FALSE(s.ascending);  // the direction is kept
  EXPECT_FALSE(s.Click(kResAttributes));
  EXPECT_FALSE(s.Click(kResComment));
  EXPECT_EQ(s.column, kResSize);
}

TEST_F(SearchResultListTest, ExportWritesTitlesAndRowsWithTabsAndLf) {
  ResultRows rows;
  Add(rows, Item("x", 1));
  const std::string text = ResultListText(rows);
  const std::string header =
      Ansi("Soubor\t#\tSložka souborů\tVelikost\tDatum\tČas\tAtributy\tKomentář\t\n");
  EXPECT_EQ(text, header + "x\t\tD\\\t1 B\t\t\t-a---\t\t\n");
  ASSERT_TRUE(ExportResultList(Path("out.txt"), rows));
  std::ifstream in(Path("out.txt"), std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), text);

  // A TAB, CR or LF in a name, path or comment is written as a blank: the line keeps its
  // eight cells.
  ResultRows odd;
  Add(odd, Item("a\tb\rc\nd", 1), "V\tol\\", "line\tone");
  EXPECT_EQ(ResultListText(odd), header + "a b c d\t\tV ol\\\t1 B\t\t\t-a---\tline one\t\n");

  CScopedRecordingMessages messages;
  EXPECT_FALSE(ExportResultList(Path("missing/out.txt"), rows));
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{288});
}

// A TAB, CR or LF is blanked wherever it stands in a name or a comment of any length
// (short ones, whole words, the bytes of a last partial word); the other control bytes
// stay as they are.
TEST_F(SearchResultListTest, LineBreaksAreBlankedAtEveryPosition) {
  for (size_t length = 1; length <= 20; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (char c : {'\t', '\r', '\n', '\x0b', '\0'}) {
        std::string text(length, 'a');
        text[at] = c;
        std::string cell = text;
        if (c == '\t' || c == '\r' || c == '\n') cell[at] = ' ';
        ResultRows rows;
        Add(rows, Item(text, 1), "D\\", text);
        const std::string lines = ResultListText(rows);
        EXPECT_EQ(lines.substr(lines.find('\n') + 1),
                  cell + "\t\tD\\\t1 B\t\t\t-a---\t" + cell + "\t\n")
            << length << " " << at << " " << int(c);
      }
    }
  }
  // A break in one folder's path alone, beside rows without any.
  ResultRows rows;
  Add(rows, Item("name", 1), "D\\");
  Add(rows, Item("name", 1), "V\rol\\");
  const std::string lines = ResultListText(rows);
  EXPECT_EQ(lines.substr(lines.find('\n') + 1),
            "name\t\tD\\\t1 B\t\t\t-a---\t\t\nname\t\tV ol\\\t1 B\t\t\t-a---\t\t\n");
}

// Each cell stays within the bound the writer gives for it, and an exported line is the
// row's column texts, line breaks blanked, whatever the letter case of names and the
// user's date and time pictures (names, markers, a TAB in a literal).
TEST_F(SearchResultListTest, ExportedLinesAreTheColumnTextsWithinTheirBounds) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  ResultRows rows;
  CFileItem rated =
      Item(Ansi("Žluťoučký Kůň.JPG"), UINT64_MAX - 1, false, 65535, UnixToFileTime(1719828309));
  rated.m_attributes = 0xFFFFFFFF & ~0x10u;
  Add(rows, rated, Ansi("Disk\\Složka\\"), Ansi("poznámka\rdruhá"));
  Add(rows, Item(Ansi("ADRESÁŘ"), 0, true, 2, UINT64_MAX), "D\\");
  Add(rows, Item("big", uint64_t(1) << 60, false, 0, 1), "D\\");
  Add(rows, Item("unknown", kUnknownSize), std::string(70000, 'p') + "\\");
  Add(rows, Item("", 0, false, 1), "", {}, EntryKind::kVolume);
  Registry& reg = Registry::Instance();
  const char* pictures[][2] = {
      {"d.M.yyyy", "H:mm:ss"}, {"dddd d. MMMM yyyy", "hh:mm:ss tt"}, {"d'\t'M'\r\n'yy", "t'\n'"}};
  for (uint32_t show = kShowAsStored; show <= kShowFoldersUpper; ++show) {
    for (const auto& picture : pictures) {
      ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Control Panel\\International", "sShortDate",
                                picture[0]));
      ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Control Panel\\International", "sTimeFormat",
                                picture[1]));
      ReloadDateTimeFormats();
      rows.SetShow(show);
      CResultCellWriter cells(rows);
      std::string expected;
      for (size_t i = 0; i < rows.Size(); ++i) {
        for (int c = 0; c < kResultColumns; ++c) {
          std::vector<char> cell(cells.Bound(i, c));  // exactly the bound: overruns are caught
          const std::string text(cell.data(), cells.Write(i, c, cell.data()));
          EXPECT_EQ(text, rows.ColumnText(i, c)) << i << " " << c;
          for (char ch : text) expected += ch == '\t' || ch == '\r' || ch == '\n' ? ' ' : ch;
          expected += '\t';
        }
        expected += '\n';
      }
      const std::string text = ResultListText(rows);
      EXPECT_EQ(text.substr(text.find('\n') + 1), expected) << show << " " << picture[0];
    }
  }
  rows.SetShow(kShowCapitalized);
  EXPECT_EQ(rows.ColumnText(0, kResName), Ansi("Žluťoučký kůň.jpg"));
  rows.SetShow(kShowFoldersUpper);
  EXPECT_EQ(rows.ColumnText(0, kResName), Ansi("žluťoučký kůň.jpg"));
  EXPECT_EQ(rows.ColumnText(1, kResName), Ansi("ADRESÁŘ"));
  unsetenv("TZ");
  tzset();
  ReloadDateTimeFormats();  // the next test reads its own settings
}

TEST_F(SearchResultListTest, DuplicateGroups) {
  struct Case {
    uint32_t bits;
    std::vector<std::pair<const char*, uint64_t>> candidates;
    std::vector<std::vector<std::string>> groups;  // "name size"
  } cases[] = {
      {kDuplicatesSameSize,
       {{"a.txt", 1000}, {"b.doc", 1000}, {"c", 5}},
       {{"a.txt 1000", "b.doc 1000"}}},
      {kDuplicatesSameName, {{"A.TXT", 10}, {"a.txt", 20}, {"b", 20}}, {{"A.TXT 10", "a.txt 20"}}},
      {kDuplicatesSameName | kDuplicatesSameSize,
       {{"x", 1}, {"X", 1}, {"x", 2}, {"y", 2}, {"x", 2}},
       {{"x 1", "X 1"}, {"x 2", "x 2"}}},
      {kDuplicatesSameSize,
       {{"b", 4294967296ull}, {"a", 4294967296ull}, {"c", 0}},
       {{"a 4294967296", "b 4294967296"}}},
      {kDuplicatesSameName, {{"ab", 1}, {"abc", 1}}, {}},
      {kDuplicatesSameSize, {}, {}},
  };
  for (const Case& c : cases) {
    ResultRows candidates;
    for (auto [name, size] : c.candidates) Add(candidates, Item(name, size));
    std::vector<std::vector<std::string>> got;
    const DuplicateGroups groups = GroupDuplicates(candidates, c.bits);
    for (size_t i = 0; i < groups.rows.size(); ++i) {
      if (std::find(groups.starts.begin(), groups.starts.end(), i) != groups.starts.end())
        got.emplace_back();
      const uint32_t row = groups.rows[i];
      got.back().push_back(std::string(candidates.Name(row)) + " " +
                           std::to_string(candidates.Row(row).size));
    }
    EXPECT_EQ(got, c.groups);
  }
}

}  // namespace
}  // namespace qv::test

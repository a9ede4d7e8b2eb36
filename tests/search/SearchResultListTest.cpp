// The result list as data: column texts, sorting and column clicks, export, and the
// grouping of duplicates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

std::unique_ptr<SearchResultItem> Row(const std::string& name, uint64_t size, bool folder = false,
                                      uint16_t rating = 0, uint64_t time = 0,
                                      const std::string& path = "D\\") {
  auto row = std::make_unique<SearchResultItem>();
  row->item.m_name = name;
  row->displayName = name;
  row->item.m_size = size;
  row->item.m_rating = rating;
  row->item.m_time = time;
  row->item.m_attributes = folder ? 0x10 : 0x20;
  row->kind = folder ? EntryKind::kFolder : EntryKind::kFile;
  row->path = path;
  return row;
}

std::vector<std::string> NamesOf(const ResultRows& rows) {
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r->displayName);
  return names;
}

TEST_F(SearchResultListTest, ColumnTexts) {
  auto file = Row("a.txt", 1536, false, 3, UnixToFileTime(1044100800));  // 1 Feb 2003 12:00 UTC
  file->item.m_attributes = 0x01 | 0x20 | 0x04 | 0x800;
  file->comment = "c";
  setenv("TZ", "UTC", 1);
  tzset();
  ReloadDateTimeFormats();
  const std::vector<std::string> expected = {"a.txt",    "[3]",      "D\\",   "1.50 KB",
                                             "1.2.2003", "12:00:00", "ra-sc", "c"};
  for (int c = 0; c < kResultColumns; ++c) EXPECT_EQ(file->ColumnText(c), expected[size_t(c)]) << c;
  EXPECT_EQ(Row("pagefile.sys", kUnknownSize)->ColumnText(kResSize), "?");
  auto folder = Row("dir", 0, true);
  EXPECT_EQ(folder->ColumnText(kResSize), Str(141));
  EXPECT_EQ(folder->ColumnText(kResRating), "");
  EXPECT_EQ(folder->ColumnText(kResAttributes), "-----");
  file->kind = EntryKind::kVolume;
  EXPECT_EQ(file->ColumnText(kResRating), "");  // a volume's "rating" is its type

  EXPECT_EQ(FirstCommentLine("one\r\ntwo"), "one");
  EXPECT_EQ(FirstCommentLine(std::string(300, 'x')).size(), kResultCommentMax);
}

TEST_F(SearchResultListTest, SortingKeepsFoldersFirstInBothDirections) {
  ResultRows rows;
  rows.push_back(Row("b", 5));
  rows.push_back(Row("Zdir", 0, true));
  rows.push_back(Row("A", 7));
  rows.push_back(Row("adir", 0, true));
  rows.push_back(Row("c", 5));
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
  rows.push_back(Row("x", 1));
  const std::string text = ResultListText(rows);
  const std::string header =
      Ansi("Soubor\t#\tSložka souborů\tVelikost\tDatum\tČas\tAtributy\tKomentář\t\n");
  EXPECT_EQ(text, header + "x\t\tD\\\t1 B\t\t\t-a---\t\t\n");
  ASSERT_TRUE(ExportResultList(Path("out.txt"), rows));
  std::ifstream in(Path("out.txt"), std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), text);

  CScopedRecordingMessages messages;
  EXPECT_FALSE(ExportResultList(Path("missing/out.txt"), rows));
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{288});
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
    DuplicateCandidates candidates;
    for (auto [name, size] : c.candidates) candidates.push_back(Row(name, size));
    std::vector<std::vector<std::string>> got;
    for (const DuplicateGroup& group : GroupDuplicates(candidates, c.bits)) {
      got.emplace_back();
      for (const SearchResultItem* item : group)
        got.back().push_back(item->item.m_name + " " + std::to_string(item->item.m_size));
    }
    EXPECT_EQ(got, c.groups);
  }
}

}  // namespace
}  // namespace qv::test

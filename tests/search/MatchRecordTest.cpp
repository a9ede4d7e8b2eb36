// MatchRecord: the name readings as the search folds them, every comparison and
// operator, local dates and times, inverse, comments and stored contents.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>

#include "SearchFixture.h"
#include "catalogue/CFolderNode.h"
#include "search/MatchRecord.h"

namespace qv::test {
namespace {

// Builds a catalogue entry for MatchRecord with every field the tests vary; the defaults (size 10,
// unrated, time Utc(0), attributes 0x20) let each case override only the field it is about.
CFileItem Item(const std::string& name, uint64_t size = 10, uint16_t rating = 0,
               uint64_t time = Utc(0), uint32_t attributes = 0x20) {
  CFileItem item;
  item.m_name = name;
  item.m_size = size;
  item.m_rating = rating;
  item.m_time = time;
  item.m_attributes = attributes;
  return item;
}

class MatchRecordTest : public ConfigFolderTest {
 protected:
  // TZ is saved before it is replaced, so TearDown can put back exactly what the process had.
  void SetUp() override {
    ConfigFolderTest::SetUp();
    const char* tz = getenv("TZ");
    m_savedTz = tz ? tz : "";
    // An unset TZ and an empty TZ are different to the C library, so TearDown must unset the
    // variable rather than set it to the empty saved string.
    m_hadTz = tz != nullptr;
    // Central European time: UTC+1, summer UTC+2.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Without tzset the library may keep using the zone it read earlier, and every local date and
    // time below would shift; in this POSIX rule M3.5.0 and M10.5.0/3 mean the last Sunday of
    // March and the last Sunday of October at 03:00.
    tzset();
  }
  // Undoes SetUp in reverse order: the zone is restored before the base fixture tears down.
  void TearDown() override {
    if (m_hadTz)
      setenv("TZ", m_savedTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    ConfigFolderTest::TearDown();
  }
  // A profile that fails to build records a test failure but still runs MatchRecord with the
  // default criteria, so the returned answer alone does not show the failure.
  bool Matches(const SearchProfile& f, const CFileItem& item) {
    SearchCriteria c;
    EXPECT_TRUE(BuildSearchCriteria(f, &c));
    return MatchRecord(item, EntryKind::kFile, c, nullptr, nullptr);
  }

  std::string m_savedTz;
  bool m_hadTz = false;
};

TEST_F(MatchRecordTest, NameReadingsFoldAsTheSearchDoes) {
  struct Case {
    int kind;
    const char* text;
    const char* name;
    bool similar;
    bool found;
  } cases[] = {
      {kPatternWildcards, "kočka*", "KOČKA.TXT", false, true},  // code-page folding
      {kPatternWildcards, "*.mp3/*.wav *.ogg", "x.OGG", false, true},
      {kPatternWildcards, "*.mp3//*.wav", "x.wav", false, false},
      {kPatternWildcards, "readme.*", "README", false, true},
      {kPatternPart, "KOČKA", "kočka.jpg", false, false},  // A-Z only
      {kPatternPart, "KOCKA", "x-kocka.jpg", false, true},
      {kPatternPart, "kocka", "Kočka.jpg", true, true},
      {kPatternPart, "kocka", "mokka", true, false},
      {kPatternRegex, "^A.*\\.TXT$", "abc.txt", false, true},
      {kPatternRegex, "^a.*\\.txt$", "xabc.txt", false, false},
  };
  // Each text and name is converted to the code page before use, so rows with accented letters
  // test the code-page folding, not UTF-8 bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SearchProfile f;
    f.kind = c.kind;
    f.what = Ansi(c.text);
    f.similar = c.similar;
    EXPECT_EQ(Matches(f, Item(Ansi(c.name))), c.found);
  }
}

// Plain recursive glob with the appended-dot rule: the reference for the search's
// wildcard test, whose early refusal by the mask's tail must never change an answer.
bool ReferenceGlob(std::string_view name, std::string_view mask) {
  // Only an empty name matches an empty mask.
  if (mask.empty()) return name.empty();
  // A star first tries to match nothing, then eats one name byte and stays; for mask "*b" and name
  // "ab" the first try fails, and after eating "a" the rest "b" matches.
  if (mask[0] == '*')
    return ReferenceGlob(name, mask.substr(1)) ||
           (!name.empty() && ReferenceGlob(name.substr(1), mask));
  // A "?" takes any one byte and every other byte must be equal. No case is folded, which is
  // enough here because the random alphabet has only lower-case letters and dots.
  return !name.empty() && (mask[0] == '?' || mask[0] == name[0]) &&
         ReferenceGlob(name.substr(1), mask.substr(1));
}

TEST_F(MatchRecordTest, WildcardTestAgreesWithAPlainGlob) {
  // The fixed seed makes all 20000 rounds the same on every run. The high bits are taken because
  // the low bits of this power-of-two generator repeat quickly.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string name, mask;
    // Names get up to 6 bytes from "a", "b" and "."; masks get up to 5 bytes from those plus "*"
    // and "?".
    for (uint32_t i = next(7); i > 0; --i) name += "ab."[next(3)];
    for (uint32_t i = next(6); i > 0; --i) mask += "ab.*?"[next(5)];
    if (mask.empty() || mask.find('/') != std::string::npos) continue;
    std::string dotted = name;
    // The appended-dot rule: a name with no "." is tested as if it ended in one when the mask
    // holds a ".", so name "ab" with mask "ab." compares "ab." and matches.
    if (name.find('.') == std::string::npos && mask.find('.') != std::string::npos) dotted += '.';
    SearchProfile f;
    f.what = mask;
    SearchCriteria c;
    ASSERT_TRUE(BuildSearchCriteria(f, &c));
    // MatchRecord gets the raw name while the reference gets the dotted one, so any early refusal
    // that ignored the appended dot would show up here.
    ASSERT_EQ(MatchRecord(Item(name), EntryKind::kFile, c, nullptr, nullptr),
              ReferenceGlob(dotted, mask))
        << "name '" << name << "' mask '" << mask << "'";
  }
}

TEST_F(MatchRecordTest, EveryComparisonAndOperator) {
  struct Case {
    const char* what;
    int op;
    uint64_t criterion;
    uint64_t value;
    bool passes;
  } cases[] = {
      {"size", kOpEqual, 0, 0, true},
      {"size", kOpEqual, 0, 1, false},
      {"size", kOpGreater, 4294967295u, 4294967295u, false},
      {"size", kOpGreater, 4294967295u, 4294967296ull, true},
      {"size", kOpGreaterEqual, 100, 100, true},
      {"size", kOpLessEqual, 100, 101, false},
      {"size", kOpLess, 100, 99, true},
      {"size", 7, 100, 100, false},  // an unknown operator fails
      {"rating", kOpLess, 3, 1, true},
      {"rating", kOpLess, 3, 2, true},
      {"rating", kOpLess, 3, 3, false},
      {"rating", kOpLess, 3, 0, false},  // unrated is not "below 3"
      {"rating", kOpLessEqual, 5, 0, false},
      {"rating", kOpEqual, 0, 0, true},
      {"rating", kOpGreaterEqual, 0, 0, true},
      {"rating", kOpGreater, 4, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " op " + std::to_string(c.op) + " value " +
                 std::to_string(c.value));
    SearchProfile f = AllFields();
    if (std::string(c.what) == "size") {
      // The size criterion is narrowed to 32 bits, yet the 4294967295 rows show that a 64-bit size
      // of 4294967296 still counts as greater.
      f.sizeTest = 1, f.sizeOp = c.op, f.size = uint32_t(c.criterion);
      EXPECT_EQ(Matches(f, Item("x", c.value)), c.passes);
    } else {
      // For ratings 0 means unrated: it fails "below 3" and "at most 5" but passes "equal 0" and
      // "at least 0".
      f.ratingTest = 1, f.ratingOp = c.op, f.rating = int32_t(c.criterion);
      EXPECT_EQ(Matches(f, Item("x", 1, uint16_t(c.value))), c.passes);
    }
  }
}

TEST_F(MatchRecordTest, DatesAndTimesAreComparedInLocalTime) {
  // 1 Feb 2003 23:30 UTC is 2 Feb 00:30 in Prague; 31 Jan 23:10 UTC is 1 Feb 00:10.
  const uint64_t lateUtc = Utc(31, 23, 30);
  const uint64_t earlyLocal = Utc(30, 23, 10);
  // 11:00 UTC is 12:00 in winter CET; a 5000000 offset being half a second makes the time unit 100
  // ns.
  const uint64_t afternoon = Utc(31, 11, 0, 1);  // 12:00:01 local
  const uint64_t noon = Utc(31, 11, 0, 0);       // 12:00:00 local
  struct Case {
    bool date;
    int op;
    const char* text;
    uint64_t time;
    bool passes;
  } cases[] = {
      {true, kOpEqual, "01.02.2003", earlyLocal, true},
      {true, kOpEqual, "01.02.2003", lateUtc, false},
      {true, kOpEqual, "02.02.2003", lateUtc, true},
      {true, kOpLess, "01.02.2003", Utc(30, 22, 59), true},  // 23:59 local, 31 Jan
      {true, kOpGreater, "01.02.2003", lateUtc, true},
      {true, kOpGreaterEqual, "01.02.2003", afternoon, true},
      {true, kOpLess, "01.02.2003", 0, true},  // no time: the earliest moment
      {false, kOpGreater, "12:00:00", afternoon, true},
      {false, kOpGreater, "12:00:00", noon, false},
      {false, kOpEqual, "12:00:00", noon, true},
      {false, kOpEqual, "12:00:00", noon + 5000000, false},     // 12:00:00.500
      {false, kOpGreater, "12:00:00", Utc(200, 10, 30), true},  // 12:30 in summer time
      {false, kOpLess, "00:10:01", earlyLocal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " op " + std::to_string(c.op));
    SearchProfile f = AllFields();
    if (c.date)
      f.dateTest = 1, f.dateOp = c.op, f.date = c.text;
    else
      f.timeTest = 1, f.timeOp = c.op, f.time = c.text;
    // 23:30 UTC plus one hour is 00:30 the next day, so lateUtc equals 02.02.2003, not 01.02. The
    // 12:00:00.500 row shows that a time equals the criterion only when its fraction of a second
    // is zero as well.
    EXPECT_EQ(Matches(f, Item("x", 1, 0, c.time)), c.passes);
  }
}

TEST_F(MatchRecordTest, InverseNegatesTheActiveTestsButNeverTheName) {
  SearchProfile f = AllFields();
  f.inverse = 1;
  // With inverse on but nothing to negate, every name passes.
  EXPECT_TRUE(Matches(f, Item("x")));  // no active test: no effect
  f.what = "*.txt";
  // The name test is never inverted: "x.doc" still fails "*.txt".
  EXPECT_FALSE(Matches(f, Item("x.doc")));
  f.sizeTest = 1, f.sizeOp = kOpGreater, f.size = 100;
  // Size greater than 100, inverted: 50 passes and 500 fails, while "a.doc" fails on its name
  // whatever its size.
  EXPECT_TRUE(Matches(f, Item("a.txt", 50)));
  EXPECT_FALSE(Matches(f, Item("a.txt", 500)));
  EXPECT_FALSE(Matches(f, Item("a.doc", 50)));
  // Two tests: the entry passes when not both pass.
  f.attribs = 1, f.attrReadOnly = 1;
  // Size 500 and bit 0x01 pass both tests, so the inverted pair fails; every other row fails at
  // least one test and passes.
  EXPECT_FALSE(Matches(f, Item("a.txt", 500, 0, Utc(0), 0x01)));
  EXPECT_TRUE(Matches(f, Item("a.txt", 500, 0, Utc(0), 0x20)));
  EXPECT_TRUE(Matches(f, Item("a.txt", 50, 0, Utc(0), 0x01)));
  EXPECT_TRUE(Matches(f, Item("a.txt", 50, 0, Utc(0), 0x20)));
}

TEST_F(MatchRecordTest, AttributesNeedEveryRequiredBit) {
  SearchProfile f = AllFields();
  f.attribs = 1, f.attrHidden = 1, f.attrSystem = 1;
  // 0x27 holds both required bits, 0x02 and 0x04; 0x22 lacks 0x04 and fails even though 0x02 is
  // set.
  EXPECT_TRUE(Matches(f, Item("x", 1, 0, Utc(0), 0x27)));
  EXPECT_FALSE(Matches(f, Item("x", 1, 0, Utc(0), 0x22)));
  f.attrHidden = f.attrSystem = 0;
  EXPECT_TRUE(Matches(f, Item("x", 1, 0, Utc(0), 0x00)));  // no bit required
}

// Comments and stored contents, read from a catalogue.
class MatchRecordFileTest : public SearchCatalogue {
 protected:
  // True when the search with `f` finds `name` (which must be in the catalogue).
  bool Match(const SearchProfile& f, const std::string& name) {
    // The first search with no filter proves the entry is in the catalogue, so a false answer from
    // the second search means the filter refused it, not that it was missing.
    EXPECT_TRUE(Search(AllFields()));
    std::vector<std::string> names = Names();
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_TRUE(Search(f));
    names = Names();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

TEST_F(MatchRecordFileTest, ContentsTextSpanningTwoPiecesIsFound) {
  auto& v = AddVolume(Volume("V"));
  std::string data(20000, 'x');
  // Bytes 8189 to 8191 fall in the first piece and 8192 to 8194 in the second, so the text is
  // found only if the search carries text across pieces.
  data.replace(8189, 6, "NEEDLE");  // 8189..8194: across the first 8192-byte piece
  v.AddFile(WithContents(FileEntry("span.bin", data.size()), data));
  std::string tiny(40, '.');
  tiny.replace(20, 10, "0123456789");
  // "3456789" sits at bytes 23 to 29, across three 3-byte pieces, so the text is longer than any
  // one piece.
  v.AddFile(WithContents(FileEntry("tiny.bin", tiny.size()), tiny, 3));  // 3-byte pieces
  std::string across(30000, 'y');
  across.replace(9998, 5, "Kočka");
  // After conversion "č" takes one byte, so "Kočka" occupies 9998 to 10002 and crosses the
  // 10000-byte boundary.
  v.AddFile(WithContents(FileEntry("chunks.bin", across.size()), Ansi(across.c_str()), 10000));
  // 8186 bytes of "z" plus "needle" is exactly 8192, so the text ends on the last byte of the only
  // piece.
  v.AddFile(WithContents(FileEntry("edge.bin", 8192), std::string(8186, 'z') + "needle"));
  v.AddFile(FileEntry("none.bin", 5));
  Open();
  SearchProfile f = AllFields();
  f.searchContents = 1;
  f.whatComm = "needle";
  EXPECT_TRUE(Match(f, "span.bin"));
  EXPECT_TRUE(Match(f, "edge.bin"));
  EXPECT_FALSE(Match(f, "none.bin"));
  f.whatComm = "3456789";
  EXPECT_TRUE(Match(f, "tiny.bin"));
  f.whatComm = Ansi("KOČKA");  // accented capitals fold in the contents comparison
  EXPECT_TRUE(Match(f, "chunks.bin"));
  f.whatComm = "needlez";  // the text after NEEDLE is "x"
  EXPECT_FALSE(Match(f, "span.bin"));
}

TEST_F(MatchRecordFileTest, DamagedContentsFailWithoutHarm) {
  auto& v = AddVolume(Volume("V"));
  FileSpec bad = FileEntry("bad.bin", 100);
  ChunkWriter chunks;
  chunks.Raw(0, 0xFFFFFFF0u, 0, std::vector<uint8_t>(8, 'n'));  // claims far more than it holds
  bad.contents.assign(chunks.Bytes().begin(), chunks.Bytes().end());
  v.AddFile(bad);
  FileSpec lh5 = FileEntry("lh5.bin", 100);
  ChunkWriter garbage;
  garbage.Raw(1, 5000, 20, std::vector<uint8_t>(20, 0xFF));
  lh5.contents.assign(garbage.Bytes().begin(), garbage.Bytes().end());
  v.AddFile(lh5);
  Open();
  SearchProfile f = AllFields();
  f.searchContents = 1;
  f.whatComm = "needle";
  // Both damaged streams must simply yield no match; the search still finishes and returns its
  // other results.
  EXPECT_FALSE(Match(f, "bad.bin"));
  EXPECT_FALSE(Match(f, "lh5.bin"));
}

TEST_F(MatchRecordFileTest, CommentsOfFilesAndFolders) {
  auto& v = AddVolume(Volume("V", {"", Ansi("Fotky z výletu\r\ndruhý řádek")}));
  v.AddFile(WithDescription(FileEntry("song.mp3", 100), "Interpret:\tThe BAND"));
  v.AddFile(FileEntry("plain.txt", 1));
  v.BeginFolder(FolderEntry("trip", 0, 1));
  v.EndFolder();
  v.BeginFolder(FolderEntry("bare"));
  v.EndFolder();
  Open();
  SearchProfile f = AllFields();
  f.searchComments = 1;
  f.whatComm = "band";
  // Lower-case "band" finds "The BAND" past the tab, because A-Z fold in comment text.
  EXPECT_TRUE(Match(f, "song.mp3"));
  EXPECT_FALSE(Match(f, "trip"));
  f.whatComm = Ansi("VÝLET");  // A-Z only: "Ý" stays a capital and is not found
  EXPECT_FALSE(Match(f, "trip"));
  f.whatComm = "FOTKY";
  EXPECT_TRUE(Match(f, "trip"));
  // An empty text matches only entries that carry a comment, so "plain.txt" and "bare" stay out.
  f.whatComm = "";  // every entry that has a text
  EXPECT_TRUE(Match(f, "song.mp3"));
  EXPECT_TRUE(Match(f, "trip"));
  EXPECT_FALSE(Match(f, "plain.txt"));
  EXPECT_FALSE(Match(f, "bare"));
}

}  // namespace
}  // namespace qv::test

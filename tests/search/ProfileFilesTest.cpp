/*
 * Tests the search-profile and mask-group files in the configuration folder, and the CIniFile
 * parser and writer they are built on. The fixture reads and writes raw bytes, so tests can check
 * the exact CR LF layout and feed hand-made files to the loaders. Profiles are saved and loaded
 * back, and are expected to compare equal except for fields kept only in memory. Load failures
 * return a ProfileFileError with the index of the offending profile and leave the output empty.
 * The OrReport wrappers turn such failures into messages, which CScopedRecordingMessages captures.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/Messages.h"
#include "search/CIniFile.h"
#include "search/MaskGroup.h"
#include "search/SearchProfile.h"
#include "tests/search/SearchTestEnv.h"

namespace qv {
namespace {

// Adds binary file helpers to the configuration-folder fixture, so the bytes written and read are
// exactly those on disk.
class ProfileFilesTest : public test::ConfigFolderTest {
 protected:
  void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The profile sets many fields away from zero, including an accented name and blanks around
// whatWhat, so a field lost in a round trip shows up as inequality.
SearchProfile SampleProfile() {
  SearchProfile p;
  p.name = "Velké filmy";
  p.what = "*.avi *.mkv";
  p.whatComm = " leading and trailing ";
  p.date = "01.02.2003";
  p.time = "10:00:00";
  p.searchComments = 1;
  p.kind = 2;
  p.scope = 3;
  p.inverse = 1;
  p.attribs = 1;
  p.attrHidden = 1;
  p.attrCompressed = 1;
  p.sizeTest = 1;
  // 3000000000 is above 2^31 − 1, so it is stored as a signed 32-bit value: 3000000000 −
  // 4294967296 = −1294967296, which is the text the test finds on disk.
  p.size = 3000000000u;
  p.sizeOp = 4;
  p.ratingTest = 1;
  p.rating = 5;
  p.ratingOp = 1;
  p.dateTest = 1;
  p.dateOp = 3;
  p.timeOp = 2;
  return p;
}

TEST_F(ProfileFilesTest, ProfilesRoundTripWithTheDocumentedLayout) {
  const std::string path = Path("searches.cfg");
  std::vector<SearchProfile> saved{SampleProfile(), SampleProfile()};
  saved[1].name = "second";
  saved[1].what = "\"quoted\"";
  // 0x80000000 is 2147483648, which is written as −2147483648, the smallest signed 32-bit value.
  saved[1].size = 0x80000000u;
  saved[1].similar = 1;     // kept in memory only
  saved[1].duplicates = 6;  // kept in memory only
  ASSERT_EQ(SaveSearchProfiles(path, saved), ProfileFileError::kNone);

  const std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.rfind("[header]\r\ncount=2\r\n\r\n[search0]\r\nname=", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("size=-1294967296\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("size=-2147483648\r\n"), std::string::npos);
  const char* order[] = {"name=",      "what=",  "whatcomm=", "searchcomments=", "searchcontents=",
                         "wildcards=", "where=", "inverse=",  "findinfound=",    "attribs=",
                         "attra=",     "attrr=", "attrh=",    "attrs=",          "attrd=",
                         "attrc=",     "bsize=", "size=",     "hsize=",          "bmark=",
                         "mark=",      "hmark=", "bdate=",    "hdate=",          "date=",
                         "btime=",     "htime=", "time="};
  size_t at = bytes.find("[search0]");
  for (const char* key : order) {
    const size_t next = bytes.find(std::string("\n") + key, at);
    ASSERT_NE(next, std::string::npos) << key;
    at = next + 1;
  }
  EXPECT_LT(at, bytes.find("[search1]"));

  std::vector<SearchProfile> loaded;
  ASSERT_EQ(LoadSearchProfiles(path, &loaded), ProfileFileError::kNone);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0], saved[0]);
  // The signed text on disk reads back as the same unsigned size.
  EXPECT_EQ(loaded[1].size, 0x80000000u);
  EXPECT_EQ(loaded[1].what, "\"quoted\"");
  // similar and duplicates are not written to the file, so they load back as zero.
  EXPECT_EQ(loaded[1].similar, 0);
  EXPECT_EQ(loaded[1].duplicates, 0);
}

// A missing file is not an error: the load succeeds and clears the list, which held one profile
// beforehand.
TEST_F(ProfileFilesTest, MissingFileIsAnEmptyList) {
  std::vector<SearchProfile> loaded{SampleProfile()};
  EXPECT_EQ(LoadSearchProfiles(Path("searches.cfg"), &loaded), ProfileFileError::kNone);
  EXPECT_TRUE(loaded.empty());
}

// When count promises more sections than exist, the load reports kMissingProfile with the index of
// the first absent one, even when count is 4294967295. A missing or empty name gives kNoName.
// index starts at 99 to show that it is written, and loaded stays empty, so no partial list is
// returned.
TEST_F(ProfileFilesTest, ValidationErrors) {
  struct Case {
    const char* bytes;
    ProfileFileError error;
    uint32_t index;
  } cases[] = {
      {"[header]\ncount=2\n[search0]\nname=a\n", ProfileFileError::kMissingProfile, 1},
      {"[header]\ncount=4294967295\n[search0]\nname=a\n", ProfileFileError::kMissingProfile, 1},
      {"[header]\ncount=1\n[search0]\nwhat=*.txt\n", ProfileFileError::kNoName, 0},
      {"[header]\ncount=2\n[search0]\nname=a\n[search1]\nname=\n", ProfileFileError::kNoName, 1},
  };
  for (const auto& c : cases) {
    WriteFile(Path("searches.cfg"), c.bytes);
    std::vector<SearchProfile> loaded;
    uint32_t index = 99;
    EXPECT_EQ(LoadSearchProfiles(Path("searches.cfg"), &loaded, &index), c.error) << c.bytes;
    EXPECT_EQ(index, c.index) << c.bytes;
    EXPECT_TRUE(loaded.empty());
  }
}

// The wrappers use searches.cfg in the configuration folder and show nothing on success. With
// count=3 and only [search0] present, the missing profile is index 1, and the message shows it
// one-based as "profil č. 2".
TEST_F(ProfileFilesTest, ReportingWrappersUseTheConfigurationFolder) {
  CScopedRecordingMessages messages;
  EXPECT_EQ(SearchProfilesPath(), Path("searches.cfg"));
  ASSERT_TRUE(SaveSearchProfilesOrReport({SampleProfile()}));
  std::vector<SearchProfile> loaded;
  ASSERT_TRUE(LoadSearchProfilesOrReport(&loaded));
  EXPECT_EQ(loaded, std::vector<SearchProfile>{SampleProfile()});
  EXPECT_TRUE(messages.Shown().empty());

  WriteFile(Path("searches.cfg"), "[header]\r\ncount=3\r\n[search0]\r\nname=x\r\n");
  EXPECT_FALSE(LoadSearchProfilesOrReport(&loaded));
  ASSERT_EQ(messages.Shown().size(), 1u);
  // The recorded text is in the code page, so it is converted to UTF-8 before the search.
  EXPECT_NE(AnsiToUtf8(messages.Shown()[0].text).find("profil č. 2"), std::string::npos);
}

// A missing folder makes the save fail. A folder standing in the file's place fails the
// replacement; the folder's contents must survive, and no "searches.cfg." temporary file may be
// left in m_dir.
TEST_F(ProfileFilesTest, FailedWritesAreReportedAndLeaveNoTemporaryFile) {
  EXPECT_EQ(SaveSearchProfiles(Path("no/such/folder/searches.cfg"), {SampleProfile()}),
            ProfileFileError::kWriteFailed);
  // A folder in the file's place: the replacement fails after the data was written.
  std::filesystem::create_directory(Path("searches.cfg"));
  // The subfolder makes the blocking folder non-empty; it must still exist after the failed save.
  std::filesystem::create_directory(Path("searches.cfg/keep"));
  EXPECT_EQ(SaveSearchProfiles(Path("searches.cfg"), {SampleProfile()}),
            ProfileFileError::kWriteFailed);
  EXPECT_TRUE(std::filesystem::exists(Path("searches.cfg/keep")));
  for (const auto& e : std::filesystem::directory_iterator(m_dir))
    EXPECT_EQ(e.path().filename().string().rfind("searches.cfg.", 0), std::string::npos)
        << "temporary file left behind: " << e.path();
  EXPECT_FALSE(SaveMaskGroups(Path("no/such/folder/masks.cfg"), {}));
}

// Names with accented letters and inner blanks are valid, while empty names and names starting
// with blanks are refused.
TEST_F(ProfileFilesTest, ProfileNames) {
  EXPECT_TRUE(IsValidProfileName("Profil hledání 1"));
  EXPECT_FALSE(IsValidProfileName(""));
  EXPECT_FALSE(IsValidProfileName("  x"));
}

// Groups are written as [groupN] sections holding name and masks only. A group's kind is lost on
// reload, so it comes back as 0. Unlike profiles, a count larger than the sections present is not
// an error: loading just stops at the first missing group.
TEST_F(ProfileFilesTest, MaskGroupsRoundTripWithKindZero) {
  const std::string path = Path("masks.cfg");
  std::vector<MaskGroup> groups{{"Hudba", "*.mp3/*.ogg *.wav", 0}, {"Regex", "^a.*", 2}};
  ASSERT_TRUE(SaveMaskGroups(path, groups));
  EXPECT_EQ(ReadFile(path),
            "[header]\r\ncount=2\r\n\r\n[group0]\r\nname=Hudba\r\nmasks=*.mp3/*.ogg *.wav\r\n"
            "\r\n[group1]\r\nname=Regex\r\nmasks=^a.*\r\n");
  std::vector<MaskGroup> loaded;
  ASSERT_TRUE(LoadMaskGroups(path, &loaded));
  groups[1].kind = 0;  // the kind is not stored
  EXPECT_EQ(loaded, groups);

  // A count beyond the groups present stops at the first missing one.
  WriteFile(path, "[header]\ncount=1000000\n[group0]\nname=a\nmasks=*\n[group2]\nname=c\n");
  ASSERT_TRUE(LoadMaskGroups(path, &loaded));
  EXPECT_EQ(loaded, (std::vector<MaskGroup>{{"a", "*", 0}}));
  EXPECT_EQ(MaskGroupsPath(), path);
}

// Masks longer than the limit are cut to their first 120 characters with "..." appended; 130 "m"s
// show as 120 "m"s and "...".
TEST_F(ProfileFilesTest, MaskGroupMenuTextCutsLongMasks) {
  EXPECT_EQ(MaskGroupMenuText({"Hudba", "*.mp3", 0}), "Hudba (*.mp3)");
  const std::string masks(130, 'm');
  EXPECT_EQ(MaskGroupMenuText({"n", masks, 0}), "n (" + std::string(120, 'm') + "...)");
}

// Lines before any section are unreachable, even through an empty section name. Section and key
// names are trimmed and fold case, and the first occurrence of a key wins. Lines without "=" are
// skipped. A matching pair of quotes is stripped, but a mismatched pair is kept. A NUL ends the
// value, and a repeated section header is ignored.
TEST(CIniFileTest, ProfileFunctionConventions) {
  static const char kText[] =
      "orphan=1\r\n"
      "[Header]\r\n"
      "  COUNT  =  7  \r\n"
      "count=8\r\n"
      "noequals\r\n"
      "q1=\"  padded  \"\r\n"
      "q2='x'\r\n"
      "q3=\"x'\r\n"
      "nul=ab\0cd\r\n"
      "[header]\r\n"
      "other=1\r\n"
      "[ spaced ]\n"
      "neg=-1294967296\n"
      "junk=12abc\n"
      "word=abc\n"
      "huge=99999999999\n"
      "plus=+5\n";
  CIniFile ini;
  // The size minus one keeps the embedded NUL and drops only the literal's terminator.
  ini.Parse(std::string_view(kText, sizeof kText - 1));
  EXPECT_EQ(ini.GetInt("header", "count"), 7u);  // first key, names fold case
  EXPECT_EQ(ini.Get("header", "q1"), "  padded  ");
  EXPECT_EQ(ini.Get("header", "q2"), "x");
  EXPECT_EQ(ini.Get("header", "q3"), "\"x'");
  EXPECT_EQ(ini.Get("header", "nul"), "ab");
  EXPECT_FALSE(ini.Get("header", "other"));  // the repeated section is ignored
  EXPECT_FALSE(ini.Get("header", "noequals"));
  EXPECT_FALSE(ini.Get("", "orphan"));
  // GetInt turns a negative number into its unsigned 32-bit form: −1294967296 + 4294967296 =
  // 3000000000, the same value written by the profile save.
  EXPECT_EQ(ini.GetInt("spaced", "neg"), 3000000000u);
  // Digits are read up to the first non-digit, so "12abc" gives 12 and "abc" gives 0. Overflow
  // clamps to 0xFFFFFFFF, a leading "+" is accepted, and a missing key returns the given default.
  EXPECT_EQ(ini.GetInt("spaced", "junk"), 12u);
  EXPECT_EQ(ini.GetInt("spaced", "word"), 0u);
  EXPECT_EQ(ini.GetInt("spaced", "huge"), 0xFFFFFFFFu);
  EXPECT_EQ(ini.GetInt("spaced", "plus"), 5u);
  EXPECT_EQ(ini.GetInt("spaced", "missing", 42), 42u);
}

// After Serialize and Parse, no value can create a section, and a newline comes back as a blank.
// Blanks at the ends and quote characters inside a value survive. Set with the same section and
// key in other letter case replaces the earlier value.
TEST(CIniFileTest, ValuesCannotBreakTheLayout) {
  CIniFile ini;
  ini.Set("s", "name", "evil\r\n[header]\r\ncount=99");
  ini.Set("s", "pad", " x ");
  ini.Set("s", "quotes", "'y'");
  ini.Set("S", "NAME", "replaced\ninjection");  // same section and key, other case
  CIniFile back;
  back.Parse(ini.Serialize());
  EXPECT_FALSE(back.HasSection("header"));
  EXPECT_EQ(back.Get("s", "name"), "replaced injection");
  EXPECT_EQ(back.Get("s", "pad"), " x ");
  EXPECT_EQ(back.Get("s", "quotes"), "'y'");
}

}  // namespace
}  // namespace qv

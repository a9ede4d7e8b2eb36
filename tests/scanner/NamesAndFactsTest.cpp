/*
 * Checks several scanner helpers one at a time: turning file-system names into the current code
 * page, showing names with control and invalid bytes, parsing mount-info lines, choosing a volume
 * type from file system, removability and size, making serial numbers from UUID strings, reading
 * the facts of a temporary folder, and composing the one-line progress display. The code page is
 * global state, so the name tests set it before each case. The folder test builds and removes its
 * own directory under /tmp.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "scanner/NameConverter.h"
#include "scanner/ScanProgress.h"
#include "scanner/VolumeFacts.h"

namespace qv {
namespace {

// One conversion: the code page to set, the name as the file system holds it, the expected result
// rendered back to UTF-8, and whether the converter should count it as changed.
struct NameCase {
  int codePage;
  std::string name;  // as the file system holds it
  std::string ansiAsUtf8;
  bool changed;
};

TEST(NameConverter, NearestSpellingInTheCodePage) {
  const NameCase cases[] = {
      {1250, "Žluťoučký kůň.txt", "Žluťoučký kůň.txt", false},
      {1250, "plain.txt", "plain.txt", false},
      {1252, "Žluťoučký kůň.txt", "Žlutoucký kun.txt", true},  // 1252 has Ž and ý only
      {1250, "Ærø", "Aro", true},                              // 1250 lacks Æ and ø
      {1250, "日本.txt", "??.txt", true},
      {1250, "a\\b", "a_b", true},
      {1250, std::string("bad\xFFname\xE9"), "badyname\xC3\xA9", true},  // Latin-1: ÿ é
      {1250, "tab\there", "tab\there", false},
  };
  // A new converter for each case, made after the code page is set, so ChangedCount and Changes
  // hold this name only.
  for (const NameCase& c : cases) {
    SetCodePage(c.codePage);
    CNameConverter names;
    const std::string ansi = names.Convert(c.name);
    EXPECT_EQ(AnsiToUtf8(ansi), c.ansiAsUtf8) << c.name;
    EXPECT_EQ(names.ChangedCount(), c.changed ? 1u : 0u) << c.name;
    // No backslash may survive conversion, whatever the case.
    EXPECT_EQ(ansi.find('\\'), std::string::npos);
    if (c.changed) {
      EXPECT_EQ(names.Changes().at(0).ansi, ansi);
    }
  }
  // Sets the global code page back to 1250, so tests that run after this one start from the same
  // code page.
  SetCodePage(1250);
}

// The newline becomes \x0A and the stray 0xFF byte becomes \xFF, while the valid two-byte "č" is
// kept as it is.
TEST(NameConverter, PrintableNameShowsControlsAndBadBytes) {
  EXPECT_EQ(PrintableName(std::string("a\nb\xFF"
                                      "č")),
            "a\\x0Ab\\xFFč");
}

TEST(VolumeFacts, MountInfoLines) {
  // The third line has no " - " separator and is dropped, which leaves three entries; "\040" in a
  // mount point decodes to a space.
  const auto entries = ParseMountInfo(
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "36 22 0:45 / /media/my\\040disc ro master:3 - iso9660 /dev/sr0 ro\n"
      "broken line\n"
      "40 22 0:50 / /mnt/share rw - cifs //server/share rw,vers=3\n");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].major, 8u);
  EXPECT_EQ(entries[0].minor, 1u);
  EXPECT_EQ(entries[1].mountPoint, "/media/my disc");
  EXPECT_EQ(entries[1].fsType, "iso9660");
  EXPECT_EQ(entries[1].source, "/dev/sr0");
  EXPECT_EQ(entries[2].source, "//server/share");
}

// The same vfat file system gives different types: removable at 1474560 or 2949120 bytes gives 2,
// one byte more or not removable gives 3. The three network types give 4 even at capacity 0.
TEST(VolumeFacts, TypesOfFileSystems) {
  struct Case {
    const char* fs;
    bool removable;
    uint64_t capacity;
    uint16_t type;
  } cases[] = {
      {"iso9660", false, 700 << 20, 5},
      {"udf", true, 4ull << 30, 5},
      {"nfs4", false, 1ull << 40, 4},
      {"fuse.sshfs", false, 0, 4},
      {"cifs", false, 0, 4},
      {"tmpfs", false, 1 << 30, 6},
      {"vfat", true, 1474560, 2},
      {"vfat", true, 2949120, 2},
      {"vfat", true, 2949121, 3},
      {"vfat", false, 1474560, 3},
      {"ext4", false, 1ull << 40, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VolumeTypeOfFileSystem(c.fs, c.removable, c.capacity), c.type) << c.fs;
}

// Dashes are skipped; a 16-digit serial keeps its low eight digits, a full UUID gives its first
// group, and an empty string gives 0.
TEST(VolumeFacts, SerialNumbersFromUuids) {
  EXPECT_EQ(SerialFromUuid("1A2B-3C4D"), 0x1A2B3C4Du);
  EXPECT_EQ(SerialFromUuid("0123456789ABCDEF"), 0x89ABCDEFu);
  EXPECT_EQ(SerialFromUuid("3e6be9de-8139-4a7c-9106-a43f08d823a6"), 0x3e6be9deu);
  EXPECT_EQ(SerialFromUuid(""), 0u);
}

TEST(VolumeFacts, PlainFolderIsAHardDiskNamedAfterIt) {
  char folder[] = "/tmp/qvfactsXXXXXX";
  // mkdtemp replaces the XXXXXX in place, so `folder` then holds the real path.
  ASSERT_NE(mkdtemp(folder), nullptr);
  VolumeFacts facts;
  std::string error;
  ASSERT_TRUE(ReadVolumeFacts(folder, &facts, &error)) << error;
  // The name is the path without its "/tmp/" prefix: "/tmp/qvfactsAb12Cd" gives "qvfactsAb12Cd".
  EXPECT_EQ(facts.name, std::string(folder).substr(5));
  EXPECT_EQ(facts.type, 3);
  EXPECT_FALSE(facts.isMountPoint);
  EXPECT_GT(facts.capacity, 0u);
  EXPECT_FALSE(ReadVolumeFacts(std::string(folder) + "/missing", &facts, &error));
  // Reached only when every ASSERT above passed.
  rmdir(folder);
}

TEST(ProgressLine, FitsTheWidthAndKeepsThePathsEnd) {
  // 12 folders and 3400 files read after 2.0 s give 1700 files/s; 5 MB done of 10 MB gives 50 %.
  ScanCounts counts{12, 3400, 5u << 20, 0};
  const std::string line =
      CProgressLine::Compose(counts, 2.0, 10u << 20, "/data/some/long/path/to/žluťoučký.txt", 70);
  EXPECT_NE(line.find("12 folders, 3400 files"), std::string::npos) << line;
  EXPECT_NE(line.find("1700 files/s"), std::string::npos) << line;
  EXPECT_NE(line.find("50 %"), std::string::npos) << line;
  EXPECT_NE(line.find("žluťoučký.txt"), std::string::npos) << line;
  size_t columns = 0;
  // Counts UTF-8 lead bytes only (bytes that are not 10xxxxxx), so each character of the Czech
  // file name counts as one column; the line must fit within 69 of the 70.
  for (char c : line) columns += (uint8_t(c) & 0xC0) != 0x80;
  EXPECT_LE(columns, 69u);
  // Cutting keeps the end: "…" plus the last three letters makes four columns. "ščř" is six bytes
  // but three columns, so it is not cut.
  EXPECT_EQ(CutFromStart("abcdef", 4), "…def");
  EXPECT_EQ(CutFromStart("ščř", 3), "ščř");
}

}  // namespace
}  // namespace qv

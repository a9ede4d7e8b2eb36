// qvcat search: the options build the dialog's criteria; the list comes out in the
// dialog's export format.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestDataPath.h"
#include "../catalogue/CatalogueTestUtil.h"
#include "QvcatRun.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/CategoryWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/CodePage.h"
#include "platform/Format.h"

namespace {

constexpr int64_t k2003 = 1041379200;  // 1 January 2003 00:00:00 UTC
// First line of every search output. Like each row, it ends with a tab before the newline.
const std::string kHeader =
    "Soubor\t#\tSložka souborů\tVelikost\tDatum\tČas\tAtributy\tKomentář\t\n";

// Names are converted to the ANSI code page before they are stored. The default attributes 0x20
// print as "-a---", and 0x21 also makes the file match "--attr r".
qv::FileSpec File(const std::string& name, uint64_t size, uint16_t rating, int64_t unixTime,
                  uint16_t attributes = 0x20) {
  qv::FileSpec f;
  f.name = qv::Utf8ToAnsi(name);
  f.size = size;
  f.rating = rating;
  // Times are given in Unix seconds and stored as FILETIME values.
  f.time = qv::UnixToFileTime(unixTime);
  f.attributes = attributes;
  return f;
}

// Disk1: kočka.jpg 1000 [2] (1 Feb 2003 14:00), Kocka.txt 10 (2 Feb 2003 09:00, read-only),
//        foto/ (pes.jpg 3000000000 [5]); Disk2: song.mp3 1000; category "Oblíbené" -> pes.jpg
std::string Sample(const qvtest::ScopedFolder& dir) {
  // d1 and d2 are captured by reference in the AddVolume callbacks and only built inside
  // writer.Build(), so they must stay alive until the Build call at the end of this function.
  qv::CCatalogueWriter writer;
  qv::VolumeSpec one;
  one.record.m_name = "Disk1";
  one.record.m_type = 3;
  qv::CVolumeWriter d1(one);
  // 1 February 2003 14:00 UTC is k2003 + 31 days + 14 hours, which the "--date = 1.2.2003" and
  // "--time > 12:00:00" cases rely on.
  d1.AddFile(File("kočka.jpg", 1000, 2, k2003 + 31 * 86400 + 14 * 3600));
  d1.AddFile(File("Kocka.txt", 10, 0, k2003 + 32 * 86400 + 9 * 3600, 0x21));
  qv::FolderSpec foto;
  foto.name = "foto";
  foto.time = qv::UnixToFileTime(k2003);
  d1.BeginFolder(foto);
  // 3000000000 is below 4294967295, so "--size > 4294967295" finds nothing in this catalogue while
  // ">=3000000000" finds this file. The returned index is what the category reference below points
  // at.
  const uint32_t pes = d1.AddFile(File("pes.jpg", 3000000000u, 5, k2003));
  d1.EndFolder();
  // Copying one keeps every record field and changes only the name.
  qv::VolumeSpec two = one;
  two.record.m_name = "Disk2";
  qv::CVolumeWriter d2(two);
  d2.AddFile(File("song.mp3", 1000, 0, k2003));
  writer.AddVolume([&](uint32_t start) { return d1.Build(start); });
  writer.AddVolume([&](uint32_t start) { return d2.Build(start); });
  // One category holding a single reference: volume 0, the file index of pes.jpg, inside folder
  // "\foto". top is captured by value because the callback runs later, inside Build.
  const auto top =
      qv::CategoryFolderSpec(qv::Utf8ToAnsi("Oblíbené"), {qv::FileRefSpec(0, pes, "\\foto")});
  writer.SetCategoryBlock([top](uint32_t) { return qv::BuildCategoryBlock({top}); });
  // Returns the path of the written catalogue inside the scoped folder.
  return dir.Write("sample.qvd", *writer.Build());
}

// The first column of each line after the header.
std::vector<std::string> Names(const std::string& out) {
  // Starts at the end of the header line, so the header is never returned. Empty output, or output
  // that is only the header, gives an empty list.
  std::vector<std::string> names;
  size_t at = out.find('\n');
  // The at + 1 < size test stops at the final newline, so output ending in "\n" adds no empty
  // name.
  while (at != std::string::npos && at + 1 < out.size()) {
    const size_t end = out.find('\n', at + 1);
    const std::string line = out.substr(at + 1, end - at - 1);
    names.push_back(line.substr(0, line.find('\t')));
    at = end;
  }
  return names;
}

using Strings = std::vector<std::string>;

// Names come out in catalogue order: the volume's files, then each folder followed by its
// contents, volume by volume. Name masks match without regard to case, including č in "KOČKA*";
// with kind 1 and --similar, "kocka" also finds kočka.jpg. The folder foto is the only entry with
// size 0 and is counted as rating 0. "*.*" with --inverse still lists foto. The duplicates by size
// are kočka.jpg and song.mp3, both 1000 bytes.
TEST(QvcatSearch, FindsTheExpectedEntries) {
  qvtest::ScopedFolder dir;
  const std::string path = Sample(dir);
  struct Case {
    std::vector<std::string> args;
    Strings names;
  } cases[] = {
      {{}, {"kočka.jpg", "Kocka.txt", "foto", "pes.jpg", "song.mp3"}},
      {{"--name", "*.jpg"}, {"kočka.jpg", "pes.jpg"}},
      {{"--name", "KOČKA*"}, {"kočka.jpg"}},
      {{"--name", "kocka", "--kind", "1", "--similar"}, {"kočka.jpg", "Kocka.txt"}},
      {{"--name", "^k.*\\.txt$", "--kind", "2"}, {"Kocka.txt"}},
      {{"--size", "> 4294967295"}, {}},
      {{"--size", ">=3000000000"}, {"pes.jpg"}},
      {{"--size", "= 0"}, {"foto"}},
      {{"--rating", "< 3"}, {"kočka.jpg"}},
      {{"--rating", "= 0"}, {"Kocka.txt", "foto", "song.mp3"}},
      {{"--date", "= 1.2.2003"}, {"kočka.jpg"}},
      {{"--time", "> 12:00:00"}, {"kočka.jpg"}},
      {{"--attr", "r"}, {"Kocka.txt"}},
      {{"--attr", "d"}, {"foto"}},
      {{"--attr", "r", "--inverse", "--name", "*.*"}, {"kočka.jpg", "foto", "pes.jpg", "song.mp3"}},
      {{"--volume", "1"}, {"song.mp3"}},
      {{"--duplicates", "size"}, {"kočka.jpg", "song.mp3"}},
      {{"--categories"}, {"pes.jpg"}},
      {{"--category", "Oblíbené/"}, {"pes.jpg"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"search", path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = qvtest::RunQvcat(dir.Path(), args);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    // The joined options label each failure with the case that caused it.
    SCOPED_TRACE(joined);
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the header prefix is compared here; the rows are checked by name below.
    EXPECT_EQ(r.out.substr(0, kHeader.size()), kHeader);
    EXPECT_EQ(Names(r.out), c.names);
  }
}

TEST(QvcatSearch, WritesTheExportFormat) {
  qvtest::ScopedFolder dir;
  const std::string path = Sample(dir);
  const std::string out = dir.File("found.txt");
  // -o sends the rows to the file and leaves stdout empty.
  auto r =
      qvtest::RunQvcat(dir.Path(), {"search", path, "--name", "*.jpg", "--volume", "0", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The file is in the ANSI code page by default. The folder column ends with a backslash.
  // 3000000000 B / 1073741824 = 2.794, which prints as "2.79 GB", while 1000 bytes stays "1000 B".
  const std::string expected =
      qv::Utf8ToAnsi(kHeader +
                     "kočka.jpg\t[2]\tDisk1\\\t1000 B\t1.2.2003\t14:00:00\t-a---\t\t\n"
                     "pes.jpg\t[5]\tDisk1\\foto\\\t2.79 GB\t1.1.2003\t0:00:00\t-a---\t\t\n");
  EXPECT_EQ(qvtest::Slurp(out), expected);

  // --utf8 goes before the subcommand. This run has no --volume, but both .jpg files are on Disk1,
  // so the rows are the same, only in UTF-8.
  r = qvtest::RunQvcat(dir.Path(), {"--utf8", "search", path, "--name", "*.jpg", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(qvtest::Slurp(out), qv::AnsiToUtf8(expected));

  // A target file that cannot be created gives status 1 and the program's own error message, not a
  // usage error.
  r = qvtest::RunQvcat(dir.Path(), {"search", path, "-o", dir.File("no/such/dir/x.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Chyba při vytváření cílového souboru!"), std::string::npos) << r.err;
}

TEST(QvcatSearch, WrongOptionsAreUsageErrors) {
  qvtest::ScopedFolder dir;
  const std::string path = Sample(dir);
  struct Case {
    std::vector<std::string> args;
    const char* stderrHas;
  } cases[] = {
      {{"--date", "= 32.13.2003"}, "Chyba v zadání data.\nChyba nalezena v:\n\n-Den\n-Měsíc\n"},
      {{"--date", "= 31.02.2003"}, "-Den\n"},
      {{"--time", "= 10:60:60"}, "Chyba v zadání času.\nChyba nalezena v:\n\n-Minuta\n-Sekunda\n"},
      {{"--size", "about 5"}, "--size needs an operator"},
      {{"--rating", "= 6"}, "--rating needs an operator"},
      {{"--attr", "x"}, "--attr takes"},
      {{"--kind", "3"}, "--kind takes"},
      {{"--volume", "7"}, "no volume 7"},
      {{"--volume", "0", "--categories"}, "exclude each other"},
      {{"--category", "Nic/"}, "no category Nic/"},
      {{"--duplicates", "colour"}, "--duplicates takes"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"search", path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = qvtest::RunQvcat(dir.Path(), args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Help needs no catalogue path; it goes to stdout with status 0 and lists the --duplicates
  // option.
  auto help = qvtest::RunQvcat(dir.Path(), {"search", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--duplicates"), std::string::npos);
}

// The bundled sample catalogue (samples/sample.txt lists what it holds).
TEST(QvcatSearch, FindsTheExpectedEntriesInTheSample) {
  // Whole rows are compared here, so every column of the bundled sample's entries is checked.
  qvtest::ScopedFolder dir;
  const std::string sample = qvtest::TestDataPath("../../samples/sample.qvd");
  struct Case {
    std::vector<std::string> args;
    std::string out;  // the rows after the header
  } cases[] = {
      {{"--name", "*.mp3"},
       "Píseň o lásce.mp3\t[4]\tHudba CD\\Žánry\\Rock\\\t5.00 MB\t\t\t-a---\t\t\n"
       "Kytara.mp3\t\tHudba CD\\Žánry\\Rock\\\t4.00 MB\t\t\t-a---\t\t\n"
       "Dvořák - Novosvětská.mp3\t[5]\tHudba CD\\Žánry\\Vážná hudba\\\t12.00 MB\t\t\t-a---\t\t\n"},
      // The second file's contents are stored lh5-compressed.
      {{"--in-contents", "KATALOG"},
       "čti mě.txt\t\tData 2019\\\t412 B\t30.4.2019\t8:15:00\t-a---\tUkázkový popis souboru.\t\n"
       "poznámky k zálohám.txt\t\tData 2019\\Dokumenty\\\t1.74 KB\t2.4.2019\t19:45:00\t-a---\t"
       "Jak a kdy zálohovat\t\n"},
      {{"--in-comments", "dovolen"},
       "2019 Léto\t\tData 2019\\Fotky\\2019 Léto\\\tSložka souborů\t\t\t-----\t"
       "Dovolená na Šumavě\t\n"},
      {{"--size", "> 4294967295"},
       "pagefile.sys\t\tData 2019\\\t?\t\t\t-ahs-\t\t\n"
       "debian.iso\t[1]\tftp.example.cz\\pub\\linux\\\t4.00 GB\t\t\t-a---\t\t\n"},
      {{"--category", "Zábava/Hudba/"},
       "Hudba CD\t\tHudba CD\\\t21.00 MB\t10.6.2019\t18:00:00\t-----\tVypálené MP3\t\n"
       "Píseň o lásce.mp3\t[4]\tHudba CD\\Žánry\\Rock\\\t5.00 MB\t\t\t-a---\t\t\n"
       "zápis z porady.docx\t\tData 2019\\Dokumenty\\\t15.50 KB\t20.2.2019\t14:30:00\t-a---\t"
       "Zápis z porady 20. 2. 2019\t\n"},
      {{"--rating", "= 5", "--attr", "d"},
       "Koš\t[5]\tData 2019\\Dokumenty\\Koš\\\tSložka souborů\t\t\t-----\t\t\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"search", sample};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = qvtest::RunQvcat(dir.Path(), args);
    EXPECT_EQ(r.status, 0) << r.err;
    // Labels the failure with the case's first option.
    EXPECT_EQ(r.out, kHeader + c.out) << c.args[0];
  }
}

// "ocka" has no wildcard, so it matches part of the name: Kocka.txt matches, kočka.jpg does not,
// because č is not c. The run still succeeds and writes a warning on stderr.
TEST(QvcatSearch, ATextWithoutWildcardsIsReadAsPartOfTheNameAfterTheWarning) {
  qvtest::ScopedFolder dir;
  const std::string path = Sample(dir);
  auto r = qvtest::RunQvcat(dir.Path(), {"search", path, "--name", "ocka"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Names(r.out), (Strings{"Kocka.txt"}));
  EXPECT_NE(r.err.find("neobsahuje žádné znaky Wildcards"), std::string::npos);
}

}  // namespace

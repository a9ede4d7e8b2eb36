/*
 * Runs qvcat as a separate program against the bundled sample catalogue and compares its
 * tab-separated stdout with the expected text byte for byte. Each test makes a fresh ScopedFolder,
 * which RunQvcat passes to the child as QV_REGISTRY_DIR, and Registry::ResetInstance(dir.Path())
 * points this process's registry at the same folder. A setting written with SetDword therefore
 * changes the output of the runs that come after it, while earlier runs see the defaults. Exit
 * status 0 means success, 1 a folder that does not exist, and 2 a volume index out of range.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestDataPath.h"
#include "../catalogue/CatalogueTestUtil.h"
#include "QvcatRun.h"
#include "platform/Registry.h"

namespace {

// Every test here reads this one file, so the expected texts follow its contents.
std::string Sample() {
  return qvtest::TestDataPath("../../samples/sample.qvd");
}

// With no folder path, "ls" prints the same volume list as "volumes": name, two counts, size, date
// and comment. The last volume has no comment, so its line ends after the date with no trailing
// tab.
TEST(QvcatListing, VolumesAndLsWithoutPath) {
  qvtest::ScopedFolder dir;
  auto volumes = qvtest::RunQvcat(dir.Path(), {"volumes", Sample()});
  EXPECT_EQ(volumes.status, 0) << volumes.err;
  EXPECT_EQ(volumes.out,
            "Data 2019\t10\t4\t37.12 MB\t1.5.2019 10:00:00\t"
            "Zálohy dokumentů a fotek., Druhý řádek komentáře.\n"
            "Hudba CD\t3\t3\t21.00 MB\t10.6.2019 18:00:00\tVypálené MP3\n"
            "ftp.example.cz\t2\t2\t4.00 GB\t20.1.2020 7:30:00\tVeřejný FTP server\n"
            "Disketa\t1\t0\t120 B\t1.9.2001 12:00:00\n");
  // Compared with the first run instead of a literal, so only the volume format above has to be
  // kept up to date.
  auto ls = qvtest::RunQvcat(dir.Path(), {"ls", Sample()});
  EXPECT_EQ(ls.out, volumes.out);
}

TEST(QvcatListing, LsFolderAndArchive) {
  qvtest::ScopedFolder dir;
  // Must come before SetDword further down so that the writes land in this test's folder, which
  // the child reads through QV_REGISTRY_DIR.
  qv::Registry::ResetInstance(dir.Path());
  // Key reused for each SetDword in this test.
  const std::string settings = "Software\\Halvernix\\Quorvane 3 Viewer\\Settings";
  // By default the type column holds the desktop's names (shared-mime-info, Czech).
  auto desktop = qvtest::RunQvcat(dir.Path(), {"ls", Sample(), "Data 2019\\Dokumenty"});
  EXPECT_EQ(desktop.status, 0) << desktop.err;
  // Columns: name, rating in brackets or empty, size, type, date, attributes, then an optional
  // comment. The folder Koš has an empty date and "-----" attributes.
  EXPECT_EQ(desktop.out,
            "staré dopisy.zip\t\t1024.00 KB\tarchiv ZIP\t1.12.2018 10:00:00\t-a---\n"
            "Koš\t[5]\t0 B\tsložka\t\t-----\n"
            "Účetnictví 2018.xlsx\t[4]\t47.08 KB\tsešit Excel 2007\t15.1.2019 9:00:00\t-a---\n"
            "zápis z porady.docx\t\t15.50 KB\tdokument Word 2007\t20.2.2019 14:30:00\t-a---\t"
            "Zápis z porady 20. 2. 2019\n"
            "*poznámky k zálohám.txt\t\t1.74 KB\tprostý textový dokument\t2.4.2019 19:45:00\t"
            "-a---\tJak a kdy zálohovat\n");
  // Without system icons: "Složka souborů" for folders, "EXT Soubor" or "Soubor" for files.
  ASSERT_TRUE(qv::Registry::Instance().SetDword(qv::Hive::CurrentUser, settings,
                                                "Show System Icons", 0));
  struct Case {
    const char* path;
    const char* out;
  };
  // The path accepts backslashes or slashes as separators. It can lead into an archive (staré
  // dopisy.zip) and into a volume named like a host. A file with no extension (README) gets the
  // plain "Soubor" type.
  const Case cases[] = {
      {"Data 2019\\Dokumenty",
       "staré dopisy.zip\t\t1024.00 KB\tZIP Soubor\t1.12.2018 10:00:00\t-a---\n"
       "Koš\t[5]\t0 B\tSložka souborů\t\t-----\n"
       "Účetnictví 2018.xlsx\t[4]\t47.08 KB\tXLSX Soubor\t15.1.2019 9:00:00\t-a---\n"
       "zápis z porady.docx\t\t15.50 KB\tDOCX Soubor\t20.2.2019 14:30:00\t-a---\t"
       "Zápis z porady 20. 2. 2019\n"
       "*poznámky k zálohám.txt\t\t1.74 KB\tTXT Soubor\t2.4.2019 19:45:00\t-a---\t"
       "Jak a kdy zálohovat\n"},
      {"Data 2019/Dokumenty/staré dopisy.zip",
       "přílohy.tar.gz\t\t512.00 KB\tGZ Soubor\t\t-a---\n"
       "dopis babičce.txt\t\t2.00 KB\tTXT Soubor\t1.6.2010 10:00:00\t-a---\n"},
      {"ftp.example.cz/pub",
       "linux\t\t0 B\tSložka souborů\t\t-----\nREADME\t\t1.17 KB\tSoubor\t\t-a---\n"},
  };
  for (const Case& c : cases) {
    // Labels any failure with the path being listed.
    SCOPED_TRACE(c.path);
    auto r = qvtest::RunQvcat(dir.Path(), {"ls", Sample(), c.path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // A folder that does not exist is a run error, status 1 with "no folder" on stderr, unlike the
  // usage status 2 in the tree test.
  auto missing = qvtest::RunQvcat(dir.Path(), {"ls", Sample(), "Data 2019\\nic"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no folder"), std::string::npos);
}

TEST(QvcatListing, TreeWithAndWithoutHideTrash) {
  qvtest::ScopedFolder dir;
  qv::Registry::ResetInstance(dir.Path());
  // The tree indents two spaces per level, and "»" marks an archive, with the archive inside it
  // one level deeper.
  auto all = qvtest::RunQvcat(dir.Path(), {"tree", Sample(), "--volume", "0"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out,
            "Data 2019\n  Dokumenty\n    » staré dopisy.zip\n      » přílohy.tar.gz\n"
            "    Koš\n  Fotky\n    2019 Léto\n");
  // Written after the first run so that run shows the default; Hide Trash 1 drops only the Koš
  // folder from the tree.
  ASSERT_TRUE(qv::Registry::Instance().SetDword(
      qv::Hive::CurrentUser, "Software\\Halvernix\\Quorvane 3 Viewer\\Settings", "Hide Trash", 1));
  auto hidden = qvtest::RunQvcat(dir.Path(), {"tree", Sample(), "--volume", "0"});
  EXPECT_EQ(hidden.out,
            "Data 2019\n  Dokumenty\n    » staré dopisy.zip\n      » přílohy.tar.gz\n"
            "  Fotky\n    2019 Léto\n");
  // The sample has four volumes, indexes 0 to 3, so 4 is one past the last and counts as a usage
  // error (status 2).
  auto bad = qvtest::RunQvcat(dir.Path(), {"tree", Sample(), "--volume", "4"});
  EXPECT_EQ(bad.status, 2);
}

// With Show 4 only folder names are upper-cased (DOKUMENTY, KOŠ, 2019 LÉTO), while files and
// archives keep their case. With Show 2 file and archive names are upper-cased too. Both cases
// reuse the same registry, so the second value overwrites the first.
TEST(QvcatListing, NamesTakeTheLetterCaseOfShow) {
  qvtest::ScopedFolder dir;
  qv::Registry::ResetInstance(dir.Path());
  const std::string settings = "Software\\Halvernix\\Quorvane 3 Viewer\\Settings";
  // Taken before any setting is written, as the reference each case's volume list must still
  // equal.
  auto volumesBefore = qvtest::RunQvcat(dir.Path(), {"volumes", Sample()});
  struct Case {
    uint32_t show;
    const char* ls;  // ls "Data 2019"
    const char* tree;
  };
  // Set once before the loop so the type column shows the plain "Složka souborů" and "EXT Soubor"
  // names in both cases.
  ASSERT_TRUE(qv::Registry::Instance().SetDword(qv::Hive::CurrentUser, settings,
                                                "Show System Icons", 0));
  const Case cases[] = {
      {4,
       "DOKUMENTY\t\t0 B\tSložka souborů\t1.3.2019 12:00:00\t-----\tPracovní dokumenty\n"
       "FOTKY\t\t0 B\tSložka souborů\t\t-----\n"
       "*čti mě.txt\t\t412 B\tTXT Soubor\t30.4.2019 8:15:00\t-a---\tUkázkový popis souboru.\n"
       "pagefile.sys\t\t?\tSYS Soubor\t\t-ahs-\n",
       "Data 2019\n  DOKUMENTY\n    » staré dopisy.zip\n      » přílohy.tar.gz\n"
       "    KOŠ\n  FOTKY\n    2019 LÉTO\n"},
      {2,
       "DOKUMENTY\t\t0 B\tSložka souborů\t1.3.2019 12:00:00\t-----\tPracovní dokumenty\n"
       "FOTKY\t\t0 B\tSložka souborů\t\t-----\n"
       "*ČTI MĚ.TXT\t\t412 B\tTXT Soubor\t30.4.2019 8:15:00\t-a---\tUkázkový popis souboru.\n"
       "PAGEFILE.SYS\t\t?\tSYS Soubor\t\t-ahs-\n",
       "Data 2019\n  DOKUMENTY\n    » STARÉ DOPISY.ZIP\n      » PŘÍLOHY.TAR.GZ\n"
       "    KOŠ\n  FOTKY\n    2019 LÉTO\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    // ASSERT ends the test if the write fails, since the runs below would then check stale
    // settings.
    ASSERT_TRUE(qv::Registry::Instance().SetDword(qv::Hive::CurrentUser, settings, "Show", c.show));
    auto ls = qvtest::RunQvcat(dir.Path(), {"ls", Sample(), "Data 2019"});
    EXPECT_EQ(ls.status, 0) << ls.err;
    EXPECT_EQ(ls.out, c.ls);
    auto tree = qvtest::RunQvcat(dir.Path(), {"tree", Sample(), "--volume", "0"});
    EXPECT_EQ(tree.status, 0) << tree.err;
    EXPECT_EQ(tree.out, c.tree);
    // Volume names are shown as stored, as in the viewer's volume list and tree.
    EXPECT_EQ(qvtest::RunQvcat(dir.Path(), {"volumes", Sample()}).out, volumesBefore.out);
  }
}

}  // namespace

// qvcat desc, thumb, cat, stats, info --volume and copy on the bundled sample catalogue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestDataPath.h"
#include "../catalogue/CatalogueTestUtil.h"
#include "QvcatRun.h"

namespace {

// The bundled sample folder; the catalogue and the reference files compared below both live there.
std::string SampleDir() { return qvtest::TestDataPath("../../samples"); }
std::string Sample() { return SampleDir() + "/sample.qvd"; }

// Catalogue paths use backslashes as separators and UTF-8 names, as qvcat takes them on the
// command line.
const char kPhoto[] = "Data 2019\\Fotky\\2019 Léto\\DSC_0001.JPG";
const char kVideo[] = "Data 2019\\Fotky\\2019 Léto\\průvodce.avi";

// desc prints the stored description of a file, or the comment of a volume or folder, as UTF-8. An
// entry with nothing stored prints nothing and still gives status 0.
TEST(QvcatContents, DescriptionsAndComments) {
  qvtest::ScopedFolder dir;
  struct Case {
    const char* path;
    int status;
    const char* out;
  };
  const Case cases[] = {
      // A picture: the information line, then the note stored after it.
      {kPhoto, 0, "3000x2000x24bit - 16777216 bar.  (JPEG)\nBoubín od Kubovy Hutě\n"},
      {kVideo, 0,
       "Video XVID: 640x480, délka 00:01:00, 25.00 fps, 1500 snímků\n"
       "Audio MPEG Layer-3: 16bps, 44100Hz, Stereo (2646000 samples)\n"},
      {"Data 2019\\čti mě.txt", 0, "Ukázkový popis souboru.\n"},
      {"Data 2019", 0, "Zálohy dokumentů a fotek.\nDruhý řádek komentáře.\n"},
      {"Data 2019\\Fotky\\2019 Léto", 0, "Dovolená na Šumavě\n"},
      {"Data 2019\\Fotky", 0, ""},  // a folder without a comment
      {"Data 2019\\Fotky\\nic.jpg", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = qvtest::RunQvcat(dir.Path(), {"desc", Sample(), c.path});
    EXPECT_EQ(r.status, c.status) << r.err;
    // The stored volume comment has CRLF line breaks, as the JSON test shows, but desc prints them
    // as plain newlines.
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(QvcatContents, ThumbnailsAreTheStoredJpegBytes) {
  qvtest::ScopedFolder dir;
  // One output file, overwritten by each run.
  const std::string out = dir.Path() + "/t.jpg";
  // The photo's note follows its JPEG stream in the block and is saved with it.
  const std::string note = "\r\nBoub\xEDn od Kubovy Hut\xEC" + std::string(1, '\0');
  // Expected bytes are the reference JPEG files next to the sample, plus the note for the photo;
  // the video's block holds only the image.
  const struct {
    const char* path;
    std::string bytes;
  } cases[] = {
      {kPhoto, qvtest::Slurp(SampleDir() + "/leto.jpg") + note},
      {kVideo, qvtest::Slurp(SampleDir() + "/pruvodce.jpg")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = qvtest::RunQvcat(dir.Path(), {"thumb", Sample(), c.path, "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(qvtest::Slurp(out), c.bytes);
  }
  auto text = qvtest::RunQvcat(dir.Path(), {"thumb", Sample(), "Data 2019\\čti mě.txt", "-o", out});
  // A file without a thumbnail gives status 1 and a message on stderr, while leaving out -o is a
  // usage error with status 2.
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.err.find("no thumbnail"), std::string::npos) << text.err;
  EXPECT_EQ(qvtest::RunQvcat(dir.Path(), {"thumb", Sample(), kPhoto}).status, 2);  // no -o
}

TEST(QvcatContents, StoredContentsToFileAndStdout) {
  qvtest::ScopedFolder dir;
  const std::string out = dir.Path() + "/c.txt";
  // Contents are the file's own bytes (here Windows-1250 text), never converted.
  const std::string stored = "Tento katalog je uk\xE1zka.\r\n";
  auto toFile = qvtest::RunQvcat(dir.Path(), {"cat", Sample(), "Data 2019\\čti mě.txt", "-o", out});
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(qvtest::Slurp(out), stored);
  // Without -o the bytes go to standard output unchanged, CRLF included.
  auto toStdout = qvtest::RunQvcat(dir.Path(), {"cat", Sample(), "Disketa\\autoexec.bat"});
  EXPECT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out, "@echo off\r\n");
  // Stored lh5-compressed by a real LHA encoder (samples/poznamky.lzh): the original bytes.
  auto packed = qvtest::RunQvcat(
      dir.Path(), {"cat", Sample(), "Data 2019\\Dokumenty\\poznámky k zálohám.txt", "-o", out});
  EXPECT_EQ(packed.status, 0) << packed.err;
  // The decompressed contents must equal the uncompressed reference file byte for byte.
  EXPECT_EQ(qvtest::Slurp(out), qvtest::Slurp(SampleDir() + "/poznamky.txt"));
  // A file catalogued without its contents gives status 1.
  auto none = qvtest::RunQvcat(dir.Path(), {"cat", Sample(), "Data 2019\\pagefile.sys"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no contents"), std::string::npos) << none.err;
}

TEST(QvcatContents, StatisticsOfAVolume) {
  qvtest::ScopedFolder dir;
  // Columns are tab-separated and every line ends with a tab before the newline. The ".*" row
  // totals the selected volumes.
  const std::string utf8 =
      "Přípona\tTyp\tPočet souborů\tVelikost\t\n"
      ".bat\tBAT Soubor\t1\t120 B\t\n"
      ".*\tVšechny soubory\t1\t120 B\t\n";
  auto terminal = qvtest::RunQvcat(dir.Path(), {"stats", Sample(), "--volume", "3"});
  EXPECT_EQ(terminal.status, 0) << terminal.err;
  // Output to the terminal is UTF-8.
  EXPECT_EQ(terminal.out, utf8);
  // A file gets the bytes the viewer's statistics export writes (Windows-1250).
  const std::string out = dir.Path() + "/s.txt";
  auto file = qvtest::RunQvcat(dir.Path(), {"stats", Sample(), "--volume", "3", "-o", out});
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(qvtest::Slurp(out),
            "P\xF8\xEDpona\tTyp\tPo\xE8" "et soubor\xF9\tVelikost\t\n"
            ".bat\tBAT Soubor\t1\t120 B\t\n"
            ".*\tV\x9A" "echny soubory\t1\t120 B\t\n");
  // Every volume: the total row counts all 19 files (archives too) of the sample.
  auto all = qvtest::RunQvcat(dir.Path(), {"stats", Sample()});
  EXPECT_EQ(all.status, 0) << all.err;
  // The searches start with a newline so that they match only at the start of a row.
  EXPECT_NE(all.out.find("\n.*\tVšechny soubory\t19\t"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("\n.jpg\t"), std::string::npos) << all.out;
  // The sample's volume indices run from 0 to 3, so 4 is a usage error.
  EXPECT_EQ(qvtest::RunQvcat(dir.Path(), {"stats", Sample(), "--volume", "4"}).status, 2);
}

TEST(QvcatContents, VolumeInformationRows) {
  qvtest::ScopedFolder dir;
  // With --internal the creator rows appear, empty for volume 3, which records neither value.
  // Without the option they are left out, as checked for volume 0 below. Rows are a name followed
  // by tab-separated values, and an empty value leaves only the name.
  auto r = qvtest::RunQvcat(dir.Path(), {"info", Sample(), "--volume", "3", "--internal"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Jméno jednotky\tDisketa\tDisketa\n"
            "Verze jednotky\t2.05\n"
            "Vytvořena uživatelem\n"
            "Vytvořena počítačem\n"
            "Přidána do databáze\t1.9.2001, 12:00:00\n"
            "Velikost v databázi\t814 B\n"
            "Jmenovka zdrojové jednotky\tDISK1\n"
            "Sériové číslo\t0000-0000\n"
            "Systém souborů\n"
            "Zdrojová cesta\n"
            "Volno na zdrojové jednotce\t0 B\n"
            "Kapacita zdrojové jednotky\t0 B\n"
            "Zapsaných komentářů\t0\n"
            "Maximum možných komentářů\t1\n"
            "Maximální délka jednoho komentáře\t200\n"
            "Prostor pro komentáře zabírá\t200 B\n"
            "Doba prozkoumávání\t00:00:00\n"
            "Typy souborů\tSouborů\tSložek\tCelková velikost\n"
            "Přefiltrovaných souborů\t0\n"
            "Soubory včetně obsahu\t1\t\t27 B\n"
            "Archivy\t0\t\t0 B\n"
            "Vnořené archivy\t0\t\t0 B\n"
            "Ostatní\t1\t0\t120 B\n"
            "Celkem souborů\t1\t0\t120 B\n"
            "Uvnitř archivů\t0\t0\t0 B\n"
            "Celkový objem dat\t1\t0\t120 B\n");
  // Who and where made a volume only with --internal.
  auto internal = qvtest::RunQvcat(dir.Path(), {"info", Sample(), "--volume", "0", "--internal"});
  EXPECT_NE(internal.out.find("Vytvořena uživatelem\tjana\nVytvořena počítačem\tPRACOVNA\n"),
            std::string::npos)
      << internal.out;
  auto plain = qvtest::RunQvcat(dir.Path(), {"info", Sample(), "--volume", "0"});
  EXPECT_EQ(plain.out.find("Vytvořena uživatelem"), std::string::npos) << plain.out;
}

TEST(QvcatContents, CopyIsByteForByteAndNeverOverTheOpenFile) {
  qvtest::ScopedFolder dir;
  const std::string target = dir.Path() + "/kopie.qvd";
  auto r = qvtest::RunQvcat(dir.Path(), {"copy", Sample(), target});
  EXPECT_EQ(r.status, 0) << r.err;
  // The copy must equal the source byte for byte.
  EXPECT_EQ(qvtest::Slurp(target), qvtest::Slurp(Sample()));
  // The same file under another spelling of its path is refused and left as it was.
  const std::string before = qvtest::Slurp(target);
  // The "/./" spelling names the same file, which is refused with status 1 while the target stays
  // unchanged.
  auto self = qvtest::RunQvcat(dir.Path(), {"copy", target, dir.Path() + "/./kopie.qvd"});
  EXPECT_EQ(self.status, 1);
  EXPECT_NE(self.err.find("Tento soubor je již otevřený!"), std::string::npos) << self.err;
  EXPECT_EQ(qvtest::Slurp(target), before);
}

}  // namespace

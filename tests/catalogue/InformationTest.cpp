/*
 * Tests the rows of the Information view: the rows for one volume, the statistics rows, totals
 * summed over volumes, and BuildInformation on an open document. Rows are compared as UTF-8
 * "label|cell|cell|cell" strings made by Texts, because labels and cells are held as code-page
 * bytes. The expected rows pin down the formatting. Version 0x204 shows as 2.04, 1025 bytes as
 * 1.00 KB, a serial number as two groups of four hex digits, and comment space as slots times
 * size.
 */
#include "catalogue/Information.h"

#include <gtest/gtest.h>

#include "RecordsTestUtil.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/VolumeReader.h"
#include "platform/CodePage.h"

namespace {

using qv::Utf8ToAnsi;

// "label|a|b|c" per row, in UTF-8.
std::vector<std::string> Texts(const std::vector<InformationRow>& rows) {
  std::vector<std::string> out;
  for (const InformationRow& r : rows) {
    // Labels and cells are code-page bytes, so they are converted to UTF-8 to be compared with the
    // UTF-8 literals.
    std::string line = qv::AnsiToUtf8(r.label);
    for (const std::string& c : r.cells) line += "|" + qv::AnsiToUtf8(c);
    out.push_back(line);
  }
  return out;
}

CVolumeRecord Record() {
  CVolumeRecord r;
  r.m_name = "Disk";
  r.m_type = kVolumeCdDvd;
  r.m_version = 0x204;
  // The interrupted flag adds the "BYLO PŘERUŠENO!" row.
  r.m_flags = kVolumeFlagInterrupted;
  r.m_createdBy = "jan";
  r.m_createdOn = "PC";
  // 1025 / 1024 rounds to 1.00 KB.
  r.m_sizeInCatalogue = 1025;
  r.m_sourcePaths[0] = "/mnt/a";
  // Slot 1 is left empty and gets no row; the other rows are numbered from 1, so slot 2 shows as
  // "#3".
  r.m_sourcePaths[2] = "/mnt/c";
  r.m_freeSpace = 1024;
  // Comment space is 100 * 30 = 3000 bytes, shown as "3 000 B".
  r.m_commentSize = 100, r.m_commentSlots = 30, r.m_commentsWritten = 2;
  return r;
}

TEST(Information, VolumeRows) {
  std::vector<InformationRow> rows;
  AddVolumeRows(Record(), false, &rows);
  std::vector<std::string> expect = {
      "Jméno jednotky|Disk|CD ROM / DVD ROM|",
      "Verze jednotky|2.04||",
      "PROZKOUMÁVÁNÍ JEDNOTKY|BYLO PŘERUŠENO!||",
      "Přidána do databáze|, ||",
      "Velikost v databázi|1.00 KB||",
      "Jmenovka zdrojové jednotky|||",
      "Sériové číslo|0000-0000||",
      "Systém souborů|||",
      "Zdrojová cesta|||",
      "Nová zdrojová cesta #1|/mnt/a||",
      "Nová zdrojová cesta #3|/mnt/c||",
      "Volno na zdrojové jednotce|1024 B||",
      "Kapacita zdrojové jednotky|0 B||",
      "Zapsaných komentářů|2||",
      "Maximum možných komentářů|30||",
      "Maximální délka jednoho komentáře|100||",
      "Prostor pro komentáře zabírá|3 000 B||",
  };
  EXPECT_EQ(Texts(rows), expect);
  EXPECT_EQ(rows[0].icon, 141u);

  rows.clear();
  CVolumeRecord r = Record();
  r.m_serialNumber = 0x1A2B3C4D;
  // true adds the creator and computer rows after the interrupted row, which moves the serial
  // number from index 6 to index 8.
  AddVolumeRows(r, true, &rows);
  std::vector<std::string> texts = Texts(rows);
  EXPECT_EQ(texts[3], "Vytvořena uživatelem|jan||");
  EXPECT_EQ(texts[4], "Vytvořena počítačem|PC||");
  EXPECT_EQ(texts[8], "Sériové číslo|1A2B-3C4D||");
}

TEST(Information, TotalsAndStatisticsBlock) {
  // Worked totals: the other files are 7 - 3 archives = 4, with 5000 - 1000 = 4000 B (3.91 KB).
  // The data inside archives is 5 + 5 = 10 files and 3000 B (2.93 KB). The overall total is 7 + 10
  // = 17 files and 4000 + 3000 = 7000 B (6.84 KB), so the archives' own size is left out of it. A
  // scan time of 3725 s shows as 01:02:05.
  CVolumeRecord a = Record(), b = Record();
  a.m_fileCount = 7, a.m_archiveCount = 2, a.m_folderCount = 3, a.m_filesInArchives = 5;
  a.m_totalSize = 5000, a.m_archivesSize = 1000, a.m_sizeInArchives = 3000;
  a.m_scanSeconds = 3725;
  b.m_filesInArchives = 5;
  // A volume with no files and one archive would give -1 other files, but the row shows 0.
  b.m_archiveCount = 1;  // more archives than files: damage, shown as 0 others
  // Totals start from ZeroTotals and take each volume in turn through AddToTotals.
  CVolumeRecord totals = ZeroTotals();
  AddToTotals(a, &totals);
  std::vector<InformationRow> rows;
  AddStatisticsRows(b, &rows);
  EXPECT_EQ(Texts(rows)[6], "Ostatní|0|0|0 B");
  AddToTotals(b, &totals);
  rows.clear();
  AddStatisticsRows(totals, &rows);
  EXPECT_EQ(Texts(rows), (std::vector<std::string>{
                             "Doba prozkoumávání|01:02:05||",
                             "Typy souborů|Souborů|Složek|Celková velikost",
                             "Přefiltrovaných souborů|0||",
                             "Soubory včetně obsahu|0||0 B",
                             "Archivy|3||1000 B",
                             "Vnořené archivy|0||0 B",
                             "Ostatní|4|3|3.91 KB",
                             "Celkem souborů|7|3|4.88 KB",
                             "Uvnitř archivů|10|0|2.93 KB",
                             "Celkový objem dat|17|3|6.84 KB",
                         }));
}

TEST(Information, CatalogueWithoutVolumes) {
  qvtest::ScopedFolder dir;
  qv::CCatalogueWriter writer;
  ASSERT_TRUE(writer.WriteTo(dir.File("empty.qvd")));
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(dir.File("empty.qvd")));
  const VolumeTable volumes = doc.Volumes();
  Information info;
  // A catalogue with no volumes still gives all 17 rows: the catalogue rows, then the statistics
  // header at index 8, then all-zero totals last.
  EXPECT_TRUE(BuildInformation(doc, volumes, {}, kInfoCatalogue, false, false, &info));
  EXPECT_EQ(info.caption, Utf8ToAnsi("Informace o databázi empty.qvd"));
  std::vector<std::string> texts = Texts(info.rows);
  ASSERT_EQ(texts.size(), 17u);
  EXPECT_EQ(texts[0].substr(0, texts[0].find('|')), "Jméno databáze");
  EXPECT_EQ(info.rows[0].icon, kInfoIconCatalogue);
  EXPECT_EQ(texts[8], "Typy souborů|Souborů|Složek|Celková velikost");
  EXPECT_EQ(texts[16], "Celkový objem dat|0|0|0 B");
}

TEST(Information, VolumesOfACatalogue) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.writer.WriteTo(sample.opened.Folder().File("s.qvd")));
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(sample.opened.Folder().File("s.qvd")));
  const VolumeTable volumes = doc.Volumes();
  Information info;
  std::vector<uint32_t> one = {2};
  // For a single volume, the caption names that volume.
  ASSERT_TRUE(BuildInformation(doc, volumes, one, kInfoVolumes, false, false, &info));
  EXPECT_EQ(info.caption, Utf8ToAnsi("Informace o jednotce ftp"));
  EXPECT_EQ(Texts(info.rows)[0], "Jméno jednotky|ftp|FTP Server|");

  std::vector<uint32_t> two = {0, 2};
  // For several volumes, the caption is a general one and the volumes' rows are parted by one row
  // with an empty label.
  ASSERT_TRUE(BuildInformation(doc, volumes, two, kInfoVolumes, false, true, &info));
  EXPECT_EQ(info.caption, Utf8ToAnsi("Informace o zvolených jednotkách"));
  size_t blank = 0;
  for (const InformationRow& r : info.rows) blank += r.label.empty();
  EXPECT_EQ(blank, 1u);  // one empty row between the two volumes

  // Index 7 is beyond the sample's three volumes, so the call fails.
  std::vector<uint32_t> bad = {0, 7};
  EXPECT_FALSE(BuildInformation(doc, volumes, bad, kInfoVolumes | kInfoCatalogue, false,
                                false, &info));
}

}  // namespace

/*
 * Turns volume records into labelled rows for the information dialog. BuildInformation reads each
 * requested slot, adds that volume's record rows and statistics rows when asked, and sums every
 * volume into a totals record. With the catalogue flag it then adds the catalogue rows and the
 * totals' statistics. Labels and formats come from the viewer's string table, by the ids below.
 */
#include "catalogue/Information.h"

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/CatalogueInfo.h"
#include "catalogue/VolumeReader.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

using qv::FormatNumber;
using qv::FormatSize;
using qv::Str;

// String table ids of the labels and formats used below.
enum : uint32_t {
  kStrInfoCatalogue = 251,
  kStrInfoVolume = 252,
  kStrInfoSelected = 265,
  kStrVolumeName = 232,
  kStrVolumeVersion = 391,
  kStrScanning = 370,
  kStrInterrupted = 371,
  kStrCreatedBy = 291,
  kStrCreatedOn = 292,
  kStrAdded = 239,
  kStrSizeInCatalogue = 274,
  kStrSourceLabel = 243,
  kStrSerial = 506,
  kStrFileSystem = 507,
  kStrSourcePath = 242,
  kStrNewSourcePath = 293,
  kStrFreeSpace = 240,
  kStrCapacity = 241,
  kStrCommentsWritten = 386,
  kStrCommentSlots = 385,
  kStrCommentSize = 384,
  kStrCommentSpace = 279,
  kStrScanTime = 244,
  kStrFileTypes = 234,
  kStrFiles = 237,
  kStrFolders = 238,
  kStrTotalSize = 247,
  kStrFiltered = 322,
  kStrWithContents = 233,
  kStrArchives = 272,
  kStrNested = 482,
  kStrOther = 236,
  kStrAllFiles = 248,
  kStrInsideArchives = 235,
  kStrAllData = 273,
  kStrDuration = 390,
};

// One label with up to three cells and no icon.
void Row(std::vector<InformationRow>* rows, uint32_t label, std::string a, std::string b = {},
         std::string c = {}) {
  rows->push_back({Str(label), {std::move(a), std::move(b), std::move(c)}, 0});
}

std::string DateAndTime(uint64_t fileTime) {
  return qv::Format("%s, %s", qv::FormatDate(fileTime).c_str(), qv::FormatTime(fileTime).c_str());
}

// A difference of counts that damage could make negative shows as 0.
uint64_t Less(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

// Splits the seconds into hours, minutes and seconds: 3725 gives 1, 2, 5.
std::string FormatDuration(uint32_t seconds) {
  return qv::Format(Str(kStrDuration).c_str(), seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void AddVolumeRows(const CVolumeRecord& r, bool internal, std::vector<InformationRow>* rows) {
  // The first row carries the volume type's name in the second cell and the type's icon.
  rows->push_back({Str(kStrVolumeName), {r.m_name, Str(VolumeTypeStringId(r.Type())), {}},
                   VolumeTypeIconId(r.Type())});
  // The high byte is the major number and the low byte the minor: 0x0105 shows "1.05".
  Row(rows, kStrVolumeVersion, qv::Format("%u.%02u", r.m_version >> 8 & 0xFF, r.m_version & 0xFF));
  if (r.m_flags & kVolumeFlagInterrupted) Row(rows, kStrScanning, Str(kStrInterrupted));
  if (internal) {
    Row(rows, kStrCreatedBy, r.m_createdBy);
    Row(rows, kStrCreatedOn, r.m_createdOn);
  }
  Row(rows, kStrAdded, DateAndTime(r.m_addedTime));
  Row(rows, kStrSizeInCatalogue, FormatSize(r.m_sizeInCatalogue));
  Row(rows, kStrSourceLabel, r.m_sourceLabel);
  // The two 16-bit halves in hex: 0x12AB34CD shows "12AB-34CD".
  Row(rows, kStrSerial, qv::Format("%04X-%04X", r.m_serialNumber >> 16, r.m_serialNumber & 0xFFFF));
  Row(rows, kStrFileSystem, r.m_fileSystem);
  Row(rows, kStrSourcePath, r.m_sourcePath);
  for (size_t n = 0; n < r.m_sourcePaths.size(); ++n) {
    // Empty paths are skipped, but numbering follows the index: paths "a", "", "c" show #1 and #3.
    if (r.m_sourcePaths[n].empty()) continue;
    std::string label = qv::Format("%s #%lu", Str(kStrNewSourcePath).c_str(), (unsigned long)(n + 1));
    rows->push_back({label, {r.m_sourcePaths[n], {}, {}}, 0});
  }
  Row(rows, kStrFreeSpace, FormatSize(r.m_freeSpace));
  Row(rows, kStrCapacity, FormatSize(r.m_capacity));
  Row(rows, kStrCommentsWritten, FormatNumber(r.m_commentsWritten));
  Row(rows, kStrCommentSlots, FormatNumber(r.m_commentSlots));
  Row(rows, kStrCommentSize, FormatNumber(r.m_commentSize));
  // Widened before multiplying so the product of two 32-bit fields cannot wrap.
  uint64_t space = uint64_t(r.m_commentSlots) * r.m_commentSize;
  Row(rows, kStrCommentSpace, FormatNumber(space) + " B");
}

void AddStatisticsRows(const CVolumeRecord& r, std::vector<InformationRow>* rows) {
  Row(rows, kStrScanTime, FormatDuration(r.m_scanSeconds));
  // A header row naming the three value columns.
  Row(rows, kStrFileTypes, Str(kStrFiles), Str(kStrFolders), Str(kStrTotalSize));
  Row(rows, kStrFiltered, FormatNumber(r.m_filteredFiles));
  Row(rows, kStrWithContents, FormatNumber(r.m_filesWithContents), {}, FormatSize(r.m_contentsSize));
  Row(rows, kStrArchives, FormatNumber(r.m_archiveCount), {}, FormatSize(r.m_archivesSize));
  Row(rows, kStrNested, FormatNumber(r.m_nestedArchiveCount), {},
      FormatSize(r.m_nestedArchivesSize));
  // "Other" is files that are not archives, and their size is the total less the archives' size.
  Row(rows, kStrOther, FormatNumber(Less(r.m_fileCount, r.m_archiveCount)),
      FormatNumber(r.m_folderCount), FormatSize(Less(r.m_totalSize, r.m_archivesSize)));
  Row(rows, kStrAllFiles, FormatNumber(r.m_fileCount), FormatNumber(r.m_folderCount),
      FormatSize(r.m_totalSize));
  Row(rows, kStrInsideArchives, FormatNumber(r.m_filesInArchives),
      FormatNumber(r.m_foldersInArchives), FormatSize(r.m_sizeInArchives));
  // All data adds what lies inside archives and leaves out the archives' own sizes: a total of
  // 100, 40 inside and 30 of archives gives 110.
  Row(rows, kStrAllData, FormatNumber(uint64_t(r.m_fileCount) + r.m_filesInArchives),
      FormatNumber(uint64_t(r.m_folderCount) + r.m_foldersInArchives),
      FormatSize(Less(r.m_totalSize + r.m_sizeInArchives, r.m_archivesSize)));
}

// Starts from a default record with version and magic also set to 0.
CVolumeRecord ZeroTotals() {
  CVolumeRecord t;
  t.m_version = 0;
  t.m_magic = 0;
  return t;
}

// Only counts, sizes and scan time add up; names, flags and comment fields of the totals stay as
// ZeroTotals left them.
void AddToTotals(const CVolumeRecord& v, CVolumeRecord* t) {
  t->m_fileCount += v.m_fileCount;
  t->m_folderCount += v.m_folderCount;
  t->m_filesWithContents += v.m_filesWithContents;
  t->m_filteredFiles += v.m_filteredFiles;
  t->m_archiveCount += v.m_archiveCount;
  t->m_filesInArchives += v.m_filesInArchives;
  t->m_foldersInArchives += v.m_foldersInArchives;
  t->m_nestedArchiveCount += v.m_nestedArchiveCount;
  t->m_scanSeconds += v.m_scanSeconds;
  t->m_totalSize += v.m_totalSize;
  t->m_contentsSize += v.m_contentsSize;
  t->m_archivesSize += v.m_archivesSize;
  t->m_nestedArchivesSize += v.m_nestedArchivesSize;
  t->m_sizeInArchives += v.m_sizeInArchives;
}

bool BuildInformation(CQuorvaneDoc& doc, const VolumeTable& table, std::span<const uint32_t> slots,
                      uint32_t flags, bool internal, bool selection, Information* out) {
  out->rows.clear();
  CVolumeRecord totals = ZeroTotals();
  bool ok = true;
  std::string firstName;
  for (size_t i = 0; i < slots.size(); ++i) {
    CVolumeRecord record;
    // A failed read stops the loop. The totals cover only the volumes read, and the catalogue rows
    // are skipped.
    if (!ReadVolume(table, slots[i], record)) {
      ok = false;
      break;
    }
    // Kept for the single-volume caption; it stays empty when no volume was read.
    if (i == 0) firstName = record.m_name;
    if (flags & kInfoVolumes) {
      // An empty row separates volumes.
      if (i > 0) out->rows.push_back({});
      AddVolumeRows(record, internal, &out->rows);
      AddStatisticsRows(record, &out->rows);
    }
    AddToTotals(record, &totals);
  }
  if (flags & kInfoCatalogue) {
    out->caption = qv::Format(Str(kStrInfoCatalogue).c_str(), doc.Title().c_str());
    if (ok) {
      size_t first = out->rows.size();
      for (const qv::InfoRow& row : qv::CatalogueInfoRows(doc))
        out->rows.push_back({row.label, {row.value, row.third, row.fourth}, 0});
      // The catalogue icon goes on the first catalogue row, if there is one.
      if (out->rows.size() > first) out->rows[first].icon = kInfoIconCatalogue;
      AddStatisticsRows(totals, &out->rows);
    }
  } else if (selection && slots.size() > 1) {
    out->caption = Str(kStrInfoSelected);
  } else {
    out->caption = qv::Format(Str(kStrInfoVolume).c_str(), firstName.c_str());
  }
  return ok;
}

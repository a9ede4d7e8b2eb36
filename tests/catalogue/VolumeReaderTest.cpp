/*
 * Tests the reading of volume records, root folder entries and file entries from catalogues built
 * with CVolumeWriter and CCatalogueWriter and opened through OpenedCatalogue. Each record case
 * writes one volume and checks what ReadVolume derives from the magic and the version: the comment
 * size, the slot count and area, which extension fields are read, and the tree start where the
 * file is left. Damaged records must fail. File and folder entries are checked field by field,
 * together with the positions of their rating, contents and description.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordsTestUtil.h"
#include "catalogue/VolumeReader.h"

namespace {

using qvtest::OpenedCatalogue;

constexpr uint32_t kMagicOther = 0x58585858;  // "XXXX"

// A record to write, followed by the comment size, slot count and area presence that ReadVolume
// must then report.
struct RecordCase {
  const char* name;
  uint32_t magic;
  uint32_t version;
  uint32_t oldSize;       // m_oldCommentSize written
  uint32_t commentSize;   // extension field written
  uint32_t commentSlots;  // extension field written
  bool omitExtension;
  std::string extra;
  // Expected after reading.
  uint32_t wantSize;
  uint32_t wantSlots;
  bool wantArea;
};

// Reads a slot's text directly from the catalogue bytes at CommentSlotPosition: m_commentSize
// bytes, cut at the first NUL.
std::string Comment(const std::vector<uint8_t>& bytes, const CVolumeRecord& r, uint32_t slot) {
  const int64_t at = r.CommentSlotPosition(slot);
  std::string text(reinterpret_cast<const char*>(bytes.data() + at), r.m_commentSize);
  return text.substr(0, text.find('\0'));
}

TEST(VolumeRecord, VersionsPlaceCommentAreaAndTree) {
  const uint32_t ivvq = kVolumeRecordMagic;
  // Versions 0 to 0x201 take one slot of m_oldCommentSize, version 0 whatever its magic. From
  // 0x202 the size and slots come from the extension, a zero on either side becoming 1 when the
  // other is set. Another magic, or a version below 0x200 or from 0x300 up, gives no area.
  const RecordCase cases[] = {
      {"v0 without comment", ivvq, 0, 0, 0, 0, false, "", 0, 0, false},
      {"v0 with a 200-byte comment", ivvq, 0, 200, 0, 0, false, "", 200, 1, true},
      {"v0 ignores the magic", kMagicOther, 0, 64, 0, 0, false, "", 64, 1, true},
      {"0x200 area after record length", ivvq, 0x200, 100, 0, 0, false, "pad", 100, 1, true},
      {"0x201 without comment", ivvq, 0x201, 0, 0, 0, false, "", 0, 0, false},
      {"0x202 three slots", ivvq, 0x202, 0, 50, 3, false, "", 50, 3, true},
      {"0x204 reads no file system", ivvq, 0x204, 0, 40, 2, false, "", 40, 2, true},
      {"0x205 full", ivvq, 0x205, 0, 80, 4, false, "", 80, 4, true},
      {"0x205 ending after the strings", ivvq, 0x205, 0, 0, 0, true, "", 0, 0, false},
      {"0x2A0 skips newer fields", ivvq, 0x2A0, 0, 30, 2, false, "future fields", 30, 2, true},
      {"size without slots counts one slot", ivvq, 0x205, 0, 100, 0, false, "", 100, 1, true},
      {"slots without size count size 1", ivvq, 0x205, 0, 0, 3, false, "", 1, 3, true},
      {"other magic", kMagicOther, 0x205, 0, 0, 0, false, "", 0, 0, false},
      {"version 0x1FF", ivvq, 0x1FF, 77, 0, 0, false, "", 0, 0, false},
      {"version 0x300", ivvq, 0x300, 77, 0, 0, false, "", 0, 0, false},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    qv::VolumeSpec volumeSpec = qvtest::NamedVolume("Disk");
    volumeSpec.record.m_magic = c.magic;
    volumeSpec.record.m_version = c.version;
    volumeSpec.record.m_oldCommentSize = c.oldSize;
    volumeSpec.record.m_commentSize = c.commentSize;
    volumeSpec.record.m_commentSlots = c.commentSlots;
    volumeSpec.record.m_nestedArchiveCount = 7;
    volumeSpec.record.m_fileSystem = "NTFS";
    volumeSpec.record.m_serialNumber = 0x12345678;
    volumeSpec.record.m_sourcePaths = {"\\\\srv\\a", "", "D:\\b", ""};
    volumeSpec.record.m_createdBy = "jana";
    volumeSpec.record.m_sourcePath = "C:\\";
    volumeSpec.omitExtension = c.omitExtension;
    volumeSpec.extraBytes = c.extra;
    volumeSpec.autoStats = false;
    // Three comments are written only when there are three slots with a size; an old-style comment
    // replaces them.
    if (c.commentSlots >= 3 && c.commentSize != 0)
      volumeSpec.comments = {"volume note", "", "folder note"};
    if (c.oldSize != 0) volumeSpec.comments = {"old note"};
    volumeSpec.root.name = "ROOT";
    qv::CVolumeWriter volume(volumeSpec);
    qv::CCatalogueWriter catalogue;
    qvtest::AddVolume(catalogue, volume);
    const std::vector<uint8_t> bytes = *catalogue.Build();
    OpenedCatalogue cat;
    ASSERT_TRUE(cat.Open(bytes));

    CVolumeRecord r;
    ASSERT_TRUE(ReadVolume(cat.Table(), 0, r));
    EXPECT_EQ(r.m_name, "Disk");
    EXPECT_EQ(r.m_createdBy, "jana");
    EXPECT_EQ(r.m_sourcePaths[2], "D:\\b");
    EXPECT_EQ(r.m_sourcePath, "C:\\");
    EXPECT_EQ(r.m_commentSize, c.wantSize);
    EXPECT_EQ(r.m_commentSlots, c.wantSlots);
    EXPECT_EQ(r.m_commentArea != 0, c.wantArea);
    // The tree starts right after the record as the writer laid it out, and ReadVolume leaves the
    // file there, so ReadRootFolder can follow without a seek.
    const int64_t treeStart = cat.Positions()[0] + volume.RecordSize();
    EXPECT_EQ(r.m_treeStart, treeStart);
    EXPECT_EQ(cat.File().Tell(), treeStart);
    CFolderNode root;
    EXPECT_NE(ReadRootFolder(cat.File(), root), 0);
    EXPECT_EQ(root.m_name, "ROOT");

    // Extension fields are read only with the record magic, for versions 0x202 to 0x2FF, and when
    // they were written; the archive count also needs 0x203, and the file system needs 0x205.
    const bool extended = c.magic == kVolumeRecordMagic && c.version >= 0x202 &&
                          c.version < 0x300 && !c.omitExtension;
    EXPECT_EQ(r.m_nestedArchiveCount, extended && c.version >= 0x203 ? 7u : 0u);
    EXPECT_EQ(r.m_fileSystem, extended && c.version >= 0x205 ? "NTFS" : "");
    if (c.oldSize != 0 && c.wantArea) {
      EXPECT_EQ(Comment(bytes, r, 0), "old note");
    }
    if (c.commentSize != 0 && c.commentSlots >= 3) {
      EXPECT_EQ(Comment(bytes, r, 0), "volume note");
      EXPECT_EQ(Comment(bytes, r, 2), "folder note");
    }
  }
}

TEST(VolumeRecord, DamagedRecordsFail) {
  struct Damage {
    const char* name;
    uint32_t version;
    uint32_t recordLength;  // 0: computed
    size_t truncateTo;      // 0: whole catalogue
  };
  // Record lengths that end inside the fixed fields or the strings, a length of 520 that places
  // the area before the extension, and catalogues cut inside the name block or the strings must
  // each fail.
  const Damage cases[] = {
      {"length inside the fixed fields", 0x205, 100, 0},
      {"length inside the strings (0x200)", 0x200, 300, 0},
      {"area before the extension", 0x205, 520, 0},
      {"cut in the name block", 0x205, 0, 200},
      {"cut in the strings", 0x205, 0, 80 + 4 + 452},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    qv::VolumeSpec volumeSpec = qvtest::NamedVolume("Disk");
    volumeSpec.record.m_version = d.version;
    volumeSpec.record.m_commentSize = 100;
    volumeSpec.record.m_commentSlots = 4;
    volumeSpec.record.m_sourcePath = "C:\\some\\path";
    if (d.recordLength != 0) volumeSpec.recordLength = d.recordLength;
    qv::CVolumeWriter volume(volumeSpec);
    qv::CCatalogueWriter catalogue;
    qvtest::AddVolume(catalogue, volume);
    std::vector<uint8_t> bytes = *catalogue.Build();
    if (d.truncateTo != 0) bytes.resize(d.truncateTo);
    OpenedCatalogue cat;
    // Open still succeeds, as it needs only the header and the volume table to fit.
    ASSERT_TRUE(cat.Open(bytes));
    CVolumeRecord r;
    EXPECT_FALSE(ReadVolume(cat.Table(), 0, r));
  }
  // A catalogue with no volumes has no slot 0 to read.
  OpenedCatalogue cat;
  qv::CCatalogueWriter empty;
  ASSERT_TRUE(cat.Open(*empty.Build()));
  CVolumeRecord r;
  EXPECT_FALSE(ReadVolume(cat.Table(), 0, r)) << "slot beyond the table";
}

struct EntryCase {
  const char* name;
  uint8_t format;
  uint64_t size;
  uint64_t wantSize;
  bool descriptionField;
};

TEST(FileEntry, SizeWidthsAndDescriptionField) {
  // The low nibble of format picks the size width (2, 3, 4 and 8 mean 1, 2, 4 and 8 bytes, and any
  // other value means 8), and a nonzero high nibble adds the description length field. A size
  // wider than its field reads back as its low bytes, so 0x12345 in 2 bytes is 0x2345.
  const EntryCase cases[] = {
      {"1 byte", 0x02, 0x1FF, 0xFF, false},
      {"2 bytes", 0x03, 0x12345, 0x2345, false},
      {"4 bytes", 0x04, 0x123456789, 0x23456789, false},
      {"8 bytes", 0x08, 0x123456789AB, 0x123456789AB, false},
      {"other code means 8 bytes", 0x05, 0x100000000, 0x100000000, false},
      {"1 byte with description", 0x12, 200, 200, true},
      {"8 bytes with description", 0xF8, 5, 5, true},
      {"unknown size", 0x18, kUnknownSize, kUnknownSize, true},
      {"4-byte all ones is a size", 0x14, 0xFFFFFFFF, 0xFFFFFFFF, true},
  };
  qv::VolumeSpec volumeSpec = qvtest::NamedVolume("Disk");
  qv::CVolumeWriter volume(volumeSpec);
  std::vector<uint32_t> offsets;
  for (const EntryCase& c : cases) {
    qv::FileSpec file;
    file.name = c.name;
    file.format = c.format;
    file.size = c.size;
    file.rating = 3;
    file.time = 0x01D0000000000001ULL;
    file.contents = "stored";
    if (c.descriptionField) file.description = "desc!";
    offsets.push_back(volume.AddFile(file));
  }
  OpenedCatalogue cat;
  ASSERT_TRUE(cat.OpenVolume(volume));
  CVolumeRecord r;
  ASSERT_TRUE(ReadVolume(cat.Table(), 0, r));
  // Entries are read back in order from the start of the file area, and each read leaves the file
  // at that entry's contents.
  ASSERT_TRUE(cat.File().Seek(r.m_fileArea, 1));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const EntryCase& c = cases[i];
    SCOPED_TRACE(c.name);
    CFileItem item;
    ASSERT_TRUE(ReadFileEntry(cat.File(), item));
    EXPECT_EQ(item.m_entryPos, int64_t(r.m_fileArea) + offsets[i]);
    EXPECT_EQ(item.m_name, c.name);
    EXPECT_EQ(item.m_size, c.wantSize);
    EXPECT_EQ(item.HasUnknownSize(), c.wantSize == kUnknownSize);
    EXPECT_EQ(item.m_rating, 3);
    EXPECT_EQ(item.m_time, 0x01D0000000000001ULL);
    EXPECT_EQ(item.m_contentsLength, 6u);
    EXPECT_EQ(item.m_descriptionLength, c.descriptionField ? 5u : 0u);
    // The rating comes 3 bytes after the entry start, then the name, then 2 more bytes.
    EXPECT_EQ(item.m_ratingPos, item.m_entryPos + 3 + int64_t(item.m_name.size()) + 2);
    EXPECT_EQ(item.m_contentsPos, cat.File().Tell());
    EXPECT_EQ(item.m_descriptionPos, item.m_contentsPos + 6);
    // Skips the 6 content bytes and any description to reach the next entry.
    ASSERT_TRUE(cat.File().Seek(item.m_contentsLength + item.m_descriptionLength, 0));
  }
}

TEST(FolderEntry, SlotAndRatingSplit) {
  qv::VolumeSpec volumeSpec = qvtest::NamedVolume("Disk");
  volumeSpec.root.name = "root";
  // These attributes make IsArchive true.
  volumeSpec.root.attributes = 0x8010;
  // A slot above 0xFF and rating 6 must both read back unchanged, since the test's concern is the
  // split between slot and rating.
  volumeSpec.root.commentSlot = 0x1ABC;
  volumeSpec.root.rating = 6;
  volumeSpec.root.size = 123456789012ULL;
  qv::CVolumeWriter volume(volumeSpec);
  OpenedCatalogue cat;
  ASSERT_TRUE(cat.OpenVolume(volume));
  CVolumeRecord r;
  ASSERT_TRUE(ReadVolume(cat.Table(), 0, r));
  CFolderNode root;
  // ReadRootFolder returns the position just after the root entry, here 38 bytes past the tree
  // start.
  ASSERT_EQ(ReadRootFolder(cat.File(), root), r.m_treeStart + 4 + 2 + 4 + 28);
  EXPECT_EQ(root.m_name, "root");
  EXPECT_TRUE(root.IsArchive());
  EXPECT_EQ(root.m_commentSlot, 0x1ABC);
  EXPECT_EQ(root.m_rating, 6);
  EXPECT_EQ(root.m_size, 123456789012ULL);
  // The rating position lies 12 bytes into the root entry.
  EXPECT_EQ(root.m_ratingPos, r.m_treeStart + 4 + 2 + 4 + 2);
  EXPECT_EQ(root.m_entryOffset, 4);
}

}  // namespace

// Readers of the volume record, the folder entry and the file entry.
//
// A volume occupies one region: the volume record, right after it (the tree start)
// the folder tree, and at the record's file area position the file entries of all
// folders, one contiguous run per folder.
//
// Volume record (positions relative to the record's start):
// OFFSET | WIDTH   | FIELD                | MEANING
// 0      | 324     | name block           | zero-terminated name; the rest is not interpreted
// 324    | 4       | file area position   | catalogue position; the volume's identity
// 328    | 4       | reserved 1           |
// 332    | 4       | size in catalogue    |
// 336    | 4       | volume type          | compared as 16 bits (CVolumeRecord.h)
// 340    | 4       | file count           | archives included, their contents excluded
// 344    | 4       | folder count         |
// 348    | 4       | files with contents  |
// 352    | 4       | archive count        |
// 356    | 4       | files in archives    |
// 360    | 4       | folders in archives  |
// 364    | 8       | free space           |
// 372    | 8       | capacity             |
// 380    | 8       | total size           |
// 388    | 8       | contents size        |
// 396    | 8       | archives size        |
// 404    | 8       | size in archives     |
// 412    | 8       | added time           | FILETIME
// 420    | 4       | scan duration        | seconds
// 424    | 4       | old comment size     | comment size of versions 0 .. 0x201
// 428    | 4       | record magic         | "IVVQ" from version 0x200
// 432    | 4       | record version       | 0, or 0x200 .. 0x2FF
// 436    | 4       | record length        | start to the first byte after the comment area
// 440    | 4       | filtered files       |
// 444    | 4       | volume flags         | bit 0: the scan was interrupted
// 448    | counted | source paths 1..4    | four counted strings
//        | counted | created by, created on, source label, source path
// Extension, when the magic is "IVVQ", 0x202 <= version <= 0x2FF and the record is
// longer than the fields above:
//        | 2       | comment size         | 0x202
//        | 2       | comment slots        | 0x202
//        | 2       | comments written     | 0x202
//        | 4,4,4   | nested archive count, reserved 3, reserved 4 | 0x203
//        | 8,8     | nested archives size, reserved 5             | 0x203
//        | counted | file system          | 0x205
//        | 4,4     | serial number, reserved 2                    | 0x205
// Anything after the extension up to the comment area is skipped.
//
// Comment area by version:
//   0                      old size, 1 slot (0 when size 0); right after the strings;
//                          the tree follows the area
//   0x200, 0x201 ("IVVQ")  the same, but the area starts at start + record length
//   0x202..0x2FF, longer   extension sizes; area at start + length - slots * size;
//                          the tree at start + length
//   0x202..0x2FF, ending   no area; the tree at start + length
//     right after the strings
//   anything else          no area; the tree right after the strings
// Then a size without slots counts as one slot, and slots without a size as size 1.
//
// Folder entry (also archives):
// WIDTH   | FIELD            | MEANING
// counted | name             |
// 2       | attributes       | file attribute bits; 0x8000: a catalogued archive
// 2       | slot and rating  | bits 0-12 comment slot (0: none), bits 13-15 rating
// 8       | time             | FILETIME
// 8       | size             |
// 4       | file list offset | relative to the file area position
// 4       | file count       |
//
// File entry:
// WIDTH   | FIELD              | MEANING
// 1       | format             | low 4 bits: size width (2: 1, 3: 2, 4: 4, else 8 bytes);
//         |                    | high 4 bits nonzero: the description length is present
// counted | name               |
// 2       | attributes         |
// 2       | rating             | 0: none
// 8       | time               | FILETIME
// 1..8    | size               | 8 bytes all 0xFF: unknown
// 4       | contents length    | the stored contents block follows the entry
// 4       | description length | only with the high format bits; follows the contents
#pragma once

#include <cstdint>
#include <span>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CFileItem.h"
#include "catalogue/CFolderNode.h"
#include "catalogue/CVolumeRecord.h"
#include "platform/LeBytes.h"

constexpr size_t kVolumeNameBlockSize = 324;
constexpr size_t kVolumeFixedSize = 448;  // fields up to the volume flags
constexpr size_t kVolumeOffFileArea = 324;
constexpr size_t kVolumeOffType = 336;
constexpr size_t kVolumeOffTotalSize = 380;
constexpr size_t kVolumeOffAddedTime = 412;
constexpr size_t kVolumeOffOldCommentSize = 424;
constexpr size_t kVolumeOffMagic = 428;
constexpr size_t kVolumeOffVersion = 432;
constexpr size_t kVolumeOffRecordLength = 436;
constexpr size_t kVolumeOffFlags = 444;
constexpr size_t kFolderEntryFixedSize = 28;  // after the name
constexpr size_t kFileEntryMinSize = 1 + 2 + 2 + 2 + 8 + 1 + 4;
constexpr size_t kFileEntryMaxTail = 2 + 2 + 8 + 8 + 4 + 4;  // after the name

// What the record readers need from an open catalogue: the file, the volume
// position table and the volume records that a tree view keeps (FindVolumeNode).
struct VolumeTable {
  CCatalogueFile* file = nullptr;
  std::span<const uint32_t> positions;  // one entry per volume slot
  uint32_t count = 0;                   // volumes present (slots 0 .. count - 1)
  std::span<CVolumeRecord* const> loaded;
};

// Reads the record at the current position into `record` (which should be a
// default record). Leaves the file at the tree start. False on a short read, on a
// failed seek, or when the lengths place the comment area or the tree inside the
// fields already read.
bool ReadVolumeRecord(CCatalogueFile& file, CVolumeRecord& record);
// Seeks to the record of `slot` and reads it; remembers the slot. False when the
// slot lies beyond the table or the read fails.
bool ReadVolume(const VolumeTable& table, uint32_t slot, CVolumeRecord& record);
// The loaded volume whose file area position equals the record's, or nullptr.
CVolumeRecord* FindVolumeNode(const VolumeTable& table, const CVolumeRecord& record);

// Reads a folder entry at the current position. Sets everything but m_entryOffset
// (relative to a tree start the reader does not know).
bool ReadFolderEntry(CCatalogueFile& file, CFolderNode& node);
// Reads a file entry at the current position; leaves the file at its contents
// block. Sets the item's positions.
bool ReadFileEntry(CCatalogueFile& file, CFileItem& item);
// The same at a known position `pos` (the current one); returns the position after
// the entry, or -1 on a short read.
int64_t ReadFileEntryAt(CCatalogueFile& file, CFileItem& item, int64_t pos);

// Pieces of the file entry reader for readers that parse entries from memory: the
// bytes after the name for a format byte, their decoding, and the positions of an
// entry at `pos` that ends at `end`. Inline: the volume walk decodes every entry with them.
inline size_t FileEntrySizeWidth(uint8_t format) {
  const unsigned widthCode = format & 0x0F;
  return widthCode == 2 ? 1 : widthCode == 3 ? 2 : widthCode == 4 ? 4 : 8;
}

inline size_t FileEntryTailSize(uint8_t format) {
  return 2 + 2 + 8 + FileEntrySizeWidth(format) + 4 + ((format & 0xF0) != 0 ? 4 : 0);
}

// The bytes of the blocks that follow an entry (stored contents, then description), read
// from its tail.
inline uint64_t FileEntryBlocksLength(const uint8_t* tail, uint8_t format) {
  const uint8_t* p = tail + 12 + FileEntrySizeWidth(format);
  return uint64_t(qv::LoadLe32(p)) + ((format & 0xF0) != 0 ? qv::LoadLe32(p + 4) : 0);
}

inline void DecodeFileEntryTail(const uint8_t* tail, uint8_t format, CFileItem& item) {
  item.m_attributes = qv::LoadLe16(tail);
  item.m_rating = qv::LoadLe16(tail + 2);
  item.m_time = qv::LoadLe64(tail + 4);
  const uint8_t* p = tail + 12;
  switch (format & 0x0F) {
    case 2:
      item.m_size = p[0], p += 1;
      break;
    case 3:
      item.m_size = qv::LoadLe16(p), p += 2;
      break;
    case 4:
      item.m_size = qv::LoadLe32(p), p += 4;
      break;
    default:
      item.m_size = qv::LoadLe64(p), p += 8;
      break;
  }
  item.m_contentsLength = qv::LoadLe32(p);
  item.m_descriptionLength = (format & 0xF0) != 0 ? qv::LoadLe32(p + 4) : 0;
}

inline void SetFileEntryPositions(CFileItem& item, int64_t pos, uint16_t nameLength, int64_t end) {
  item.m_entryPos = pos;
  item.m_ratingPos = pos + 3 + nameLength + 2;
  item.m_contentsPos = end;
  item.m_descriptionPos = end + item.m_contentsLength;
  item.m_commentSlot = 0;
  item.m_folder = nullptr;
}

// At the tree start: reads the 4-byte present value and, when it is nonzero, the
// root folder entry into `node` (otherwise `node` stays an empty folder with no
// files). Returns the position after what it read (the root's child list), or 0 on
// a read failure.
int64_t ReadRootFolder(CCatalogueFile& file, CFolderNode& node);

/*
 * Reads volume records, folder entries and file entries from a CCatalogueFile as little-endian
 * fields. ReadVolumeRecord decodes the fixed block, then the counted strings, then uses the magic
 * and version to place the comment area and the tree start, and leaves the file at the tree start.
 * ReadVolume first seeks to the slot's stored position. The entry readers record file positions of
 * fields for later lookup, and each reader reports failure through false, -1 or 0.
 */
#include "catalogue/VolumeReader.h"

#include <string>

#include "platform/LeBytes.h"

using qv::LoadLe16;
using qv::LoadLe32;
using qv::LoadLe64;

namespace {

// Every damaged-record exit passes here (one place for a breakpoint).
bool Damaged() { return false; }

// The name runs up to the first zero inside its block and needs no terminator. Each array's order
// is the file order: ten 32-bit words, seven 64-bit words, then seven more 32-bit words, read one
// after another, so reordering an array changes the layout being read.
void DecodeFixedFields(const uint8_t* b, CVolumeRecord& r) {
  size_t nameLength = 0;
  while (nameLength < kVolumeNameBlockSize && b[nameLength] != 0) ++nameLength;
  r.m_name.assign(reinterpret_cast<const char*>(b), nameLength);
  const uint8_t* p = b + kVolumeOffFileArea;
  uint32_t* const words1[] = {
      &r.m_fileArea,        &r.m_reserved1,        &r.m_sizeInCatalogue,   &r.m_type,
      &r.m_fileCount,       &r.m_folderCount,      &r.m_filesWithContents, &r.m_archiveCount,
      &r.m_filesInArchives, &r.m_foldersInArchives};
  for (uint32_t* w : words1) *w = LoadLe32(p), p += 4;
  uint64_t* const quads[] = {&r.m_freeSpace,    &r.m_capacity,     &r.m_totalSize,
                             &r.m_contentsSize, &r.m_archivesSize, &r.m_sizeInArchives,
                             &r.m_addedTime};
  for (uint64_t* q : quads) *q = LoadLe64(p), p += 8;
  uint32_t* const words2[] = {&r.m_scanSeconds,  &r.m_oldCommentSize, &r.m_magic, &r.m_version,
                              &r.m_recordLength, &r.m_filteredFiles,  &r.m_flags};
  for (uint32_t* w : words2) *w = LoadLe32(p), p += 4;
}

// Every element of m_sourcePaths is read first, then the four strings in this order; the first
// short read stops it.
bool ReadStrings(CCatalogueFile& file, CVolumeRecord& r) {
  for (std::string& path : r.m_sourcePaths)
    if (!file.ReadCounted(&path)) return false;
  return file.ReadCounted(&r.m_createdBy) && file.ReadCounted(&r.m_createdOn) &&
         file.ReadCounted(&r.m_sourceLabel) && file.ReadCounted(&r.m_sourcePath);
}

// Fields 31-41, as far as the version has them.
bool ReadExtension(CCatalogueFile& file, CVolumeRecord& r) {
  uint8_t b[28];
  if (!file.Read(b, 1, 6)) return Damaged();
  r.m_commentSize = LoadLe16(b);
  r.m_commentSlots = LoadLe16(b + 2);
  r.m_commentsWritten = LoadLe16(b + 4);
  if (r.m_version >= 0x203) {
    if (!file.Read(b, 1, 28)) return Damaged();
    r.m_nestedArchiveCount = LoadLe32(b);
    r.m_reserved3 = LoadLe32(b + 4);
    r.m_reserved4 = LoadLe32(b + 8);
    r.m_nestedArchivesSize = LoadLe64(b + 12);
    r.m_reserved5 = LoadLe64(b + 20);
  }
  if (r.m_version >= 0x205) {
    if (!file.ReadCounted(&r.m_fileSystem) || !file.Read(b, 1, 8)) return Damaged();
    r.m_serialNumber = LoadLe32(b);
    r.m_reserved2 = LoadLe32(b + 4);
  }
  return true;
}

// Places the comment area and the tree start after the fields 1-30 (at `afterFields`).
bool PlaceCommentArea(CCatalogueFile& file, CVolumeRecord& r, int64_t afterFields) {
  const int64_t start = r.m_recordStart;
  const int64_t end = start + r.m_recordLength;
  const bool ivvq = r.m_magic == kVolumeRecordMagic;
  // Version 0 keeps one comment of the old size right after the fields. Versions 0x200 and 0x201
  // with the magic put it at the record's end, e.g. size 100 and end 5000 give area 5000 and tree
  // 5100.
  if (r.m_version == 0 || (ivvq && (r.m_version == 0x200 || r.m_version == 0x201))) {
    r.m_commentSize = r.m_oldCommentSize;
    r.m_commentSlots = r.m_commentSize != 0 ? 1 : 0;
    r.m_commentsWritten = 0;
    r.m_commentArea = afterFields;
    if (r.m_version != 0) {
      if (end < afterFields) return Damaged();
      r.m_commentArea = end;
    }
    r.m_treeStart = r.m_commentArea + int64_t(r.m_commentSlots) * r.m_commentSize;
  } else if (!ivvq || r.m_version < 0x200 || r.m_version >= 0x300) {
    r.m_treeStart = afterFields;
  } else if (end == afterFields) {
    r.m_treeStart = end;
  } else {
    if (end < afterFields) return Damaged();
    if (!ReadExtension(file, r)) return false;
    // The comment slots fill the last bytes before the end, e.g. end 9000 with 4 slots of 256
    // bytes gives area 7976, which must not start before the extension's end.
    const int64_t area = end - int64_t(r.m_commentSlots) * r.m_commentSize;
    if (area < file.Tell()) return Damaged();
    r.m_commentArea = area;
    r.m_treeStart = end;
  }
  // Keeps size and slot count consistent: a size without slots gets one slot, slots without a size
  // get size 1, and no slots means no area.
  if (r.m_commentSize != 0 && r.m_commentSlots == 0) r.m_commentSlots = 1;
  if (r.m_commentSlots != 0 && r.m_commentSize == 0) r.m_commentSize = 1;
  if (r.m_commentSlots == 0) r.m_commentArea = 0;
  return file.Seek(r.m_treeStart, 1);
}

}  // namespace

bool ReadVolumeRecord(CCatalogueFile& file, CVolumeRecord& record) {
  // Taken before anything is read; PlaceCommentArea measures the record's end from it.
  record.m_recordStart = file.Tell();
  if (record.m_recordStart < 0) return Damaged();
  uint8_t fixed[kVolumeFixedSize];
  if (!file.Read(fixed, 1, sizeof fixed)) return Damaged();
  DecodeFixedFields(fixed, record);
  if (!ReadStrings(file, record)) return false;
  return PlaceCommentArea(file, record, file.Tell());
}

bool ReadVolume(const VolumeTable& table, uint32_t slot, CVolumeRecord& record) {
  if (table.file == nullptr || slot >= table.positions.size()) return Damaged();
  if (!table.file->Seek(table.positions[slot], 1)) return Damaged();
  if (!ReadVolumeRecord(*table.file, record)) return false;
  // m_slot is set only after a full read.
  record.m_slot = slot;
  return true;
}

CVolumeRecord* FindVolumeNode(const VolumeTable& table, const CVolumeRecord& record) {
  for (CVolumeRecord* loaded : table.loaded)
    if (loaded != nullptr && loaded->m_fileArea == record.m_fileArea) return loaded;
  return nullptr;
}

bool ReadFolderEntry(CCatalogueFile& file, CFolderNode& node) {
  if (!file.ReadCounted(&node.m_name)) return false;
  const int64_t afterName = file.Tell();
  uint8_t b[kFolderEntryFixedSize];
  if (afterName < 0 || !file.Read(b, 1, sizeof b)) return Damaged();
  node.m_attributes = LoadLe16(b);
  const uint16_t slotAndRating = LoadLe16(b + 2);
  // One 16-bit word holds the comment slot in its low 13 bits and the rating in its top 3, e.g.
  // 0x6005 gives slot 5, rating 3.
  node.m_commentSlot = slotAndRating & 0x1FFF;
  node.m_rating = static_cast<uint8_t>(slotAndRating >> 13);
  node.m_time = LoadLe64(b + 4);
  node.m_size = LoadLe64(b + 12);
  node.m_fileListOffset = LoadLe32(b + 20);
  node.m_fileCount = LoadLe32(b + 24);
  // The file position of that packed word, two bytes after the attributes that follow the name.
  node.m_ratingPos = afterName + 2;
  return true;
}

int64_t ReadFileEntryAt(CCatalogueFile& file, CFileItem& item, int64_t pos) {
  uint8_t head[3];
  if (!file.Read(head, 1, 3)) return -1;
  const uint8_t format = head[0];
  const uint16_t nameLength = LoadLe16(head + 1);
  item.m_name.resize(nameLength);
  if (nameLength != 0 && !file.Read(item.m_name.data(), 1, nameLength)) return -1;
  const size_t tailSize = FileEntryTailSize(format);
  uint8_t tail[kFileEntryMaxTail];
  if (!file.Read(tail, 1, tailSize)) return -1;
  DecodeFileEntryTail(tail, format, item);
  // Computed from the caller's `pos`, not from Tell, e.g. pos 1000, a 12-byte name and a 20-byte
  // tail give 1035.
  const int64_t end = pos + 3 + nameLength + int64_t(tailSize);
  SetFileEntryPositions(item, pos, nameLength, end);
  return end;
}

bool ReadFileEntry(CCatalogueFile& file, CFileItem& item) {
  const int64_t pos = file.Tell();
  return pos >= 0 && ReadFileEntryAt(file, item, pos) >= 0;
}

// A 32-bit flag comes first; when it is non-zero a folder entry follows at offset 4. The result is
// the position after what was read, and 0 on failure.
int64_t ReadRootFolder(CCatalogueFile& file, CFolderNode& node) {
  const int64_t treeStart = file.Tell();
  uint32_t present = 0;
  if (treeStart < 0 || !file.ReadU32(&present)) return 0;
  if (present != 0) {
    node.m_entryOffset = 4;
    if (!ReadFolderEntry(file, node)) return 0;
  }
  return file.Tell();
}

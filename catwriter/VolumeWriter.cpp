/*
 * Builds one volume region in three buffers: the record, the folder tree and the file area.
 * BeginFolder, AddFile and EndFolder append entries, while a stack of open folders tracks where
 * each folder's file list starts and how many files it holds. Those two values are patched into
 * the folder entry once the list closes. Build closes anything still open, then writes the record
 * twice: first to learn its length, then with the file area position that length gives.
 */
#include "catwriter/VolumeWriter.h"

#include <algorithm>

namespace qv {
namespace {

constexpr uint16_t Clamp16(uint64_t v) { return v > 0xFFFF ? 0xFFFF : uint16_t(v); }

int SmallestWidth(uint64_t size) {
  if (size <= 0xFF) return 1;
  if (size <= 0xFFFF) return 2;
  if (size <= 0xFFFFFFFFull) return 4;
  return 8;
}

uint8_t FormatByte(const FileSpec& file) {
  if (file.format != 0) return file.format;
  const int width = file.sizeWidth != 0 ? file.sizeWidth : SmallestWidth(file.size);
  // The width maps to the low format nibble. A size of 300 needs 2 bytes, giving code 3, or 0x13
  // with the description field.
  const uint8_t code = width == 1 ? 2 : width == 2 ? 3 : width == 4 ? 4 : 8;
  return uint8_t(code | (file.descriptionField ? 0x10 : 0));
}

void WriteFixedFields(ByteWriter& w, const CVolumeRecord& r, uint32_t fileArea,
                      uint32_t oldCommentSize) {
  // The name is cut to 323 bytes and padded to 324, so at least one zero byte always ends it.
  const size_t nameLength = std::min<size_t>(r.m_name.size(), 323);
  w.Raw(r.m_name.data(), nameLength).Fill(324 - nameLength);
  w.U32(fileArea).U32(r.m_reserved1).U32(r.m_sizeInCatalogue).U32(r.m_type);
  w.U32(r.m_fileCount).U32(r.m_folderCount).U32(r.m_filesWithContents).U32(r.m_archiveCount);
  w.U32(r.m_filesInArchives).U32(r.m_foldersInArchives);
  w.U64(r.m_freeSpace).U64(r.m_capacity).U64(r.m_totalSize).U64(r.m_contentsSize);
  w.U64(r.m_archivesSize).U64(r.m_sizeInArchives).U64(r.m_addedTime);
  w.U32(r.m_scanSeconds).U32(oldCommentSize).U32(r.m_magic).U32(r.m_version);
  // This field sits at offset 436: 324 name bytes, ten words, seven 64-bit values and four more
  // words. BuildVolumeRecord patches it once the record is complete.
  w.U32(0);  // record length, patched
  w.U32(r.m_filteredFiles).U32(r.m_flags);
  for (const std::string& path : r.m_sourcePaths) w.Counted(path);
  w.Counted(r.m_createdBy).Counted(r.m_createdOn).Counted(r.m_sourceLabel).Counted(r.m_sourcePath);
}

void WriteCommentArea(ByteWriter& w, const std::vector<std::string>& comments, uint32_t slots,
                      uint32_t size) {
  for (uint32_t slot = 0; slot < slots; ++slot) {
    // Each slot is exactly `size` bytes, and slots beyond the given comments are written as all
    // zeros.
    const std::string text = slot < comments.size() ? comments[slot] : std::string();
    const size_t n = std::min<size_t>(text.size(), size);
    w.Raw(text.data(), n).Fill(size - n);
  }
}

void WriteExtension(ByteWriter& w, const CVolumeRecord& r, uint16_t size, uint16_t slots,
                    uint16_t written) {
  w.U16(size).U16(slots).U16(written);
  if (r.m_version >= 0x203) {
    w.U32(r.m_nestedArchiveCount).U32(r.m_reserved3).U32(r.m_reserved4);
    w.U64(r.m_nestedArchivesSize).U64(r.m_reserved5);
  }
  if (r.m_version >= 0x205) w.Counted(r.m_fileSystem).U32(r.m_serialNumber).U32(r.m_reserved2);
}

}  // namespace

std::vector<uint8_t> BuildVolumeRecord(const VolumeSpec& volumeSpec, uint32_t regionStart,
                                       uint32_t fileArea) {
  const CVolumeRecord& r = volumeSpec.record;
  const bool ivvq = r.m_magic == kVolumeRecordMagic;
  // Old records keep one fixed-size comment slot. Extended records (0x202 to 0x2FF under the
  // expected magic) write the extension with its slot count instead.
  const bool old = r.m_version == 0 || (ivvq && (r.m_version == 0x200 || r.m_version == 0x201));
  const bool extended = ivvq && r.m_version >= 0x202 && r.m_version <= 0x2FF;
  const uint32_t defaultSize = volumeSpec.comments.empty() ? 0 : 200;

  uint32_t oldSize = r.m_oldCommentSize;
  if (old && oldSize == 0) oldSize = defaultSize;
  ByteWriter w(regionStart);
  WriteFixedFields(w, r, fileArea, oldSize);
  uint32_t length = 0;
  if (old) {
    if (r.m_version != 0) w.Raw(volumeSpec.extraBytes);
    // For nonzero old versions the length stops before the comment area. For version 0 it includes
    // the area, for example 200 more bytes with a 200-byte slot.
    length = static_cast<uint32_t>(w.Size());
    WriteCommentArea(w, volumeSpec.comments, oldSize != 0 ? 1 : 0, oldSize);
    if (r.m_version == 0) length = static_cast<uint32_t>(w.Size());
  } else if (extended && !volumeSpec.omitExtension) {
    const uint16_t size = Clamp16(r.m_commentSize != 0 ? r.m_commentSize : defaultSize);
    const uint16_t slots =
        Clamp16(r.m_commentSlots != 0 ? r.m_commentSlots : volumeSpec.comments.size());
    uint16_t written = Clamp16(r.m_commentsWritten);
    if (written == 0)
      written = Clamp16(std::count_if(volumeSpec.comments.begin(), volumeSpec.comments.end(),
                                      [](const std::string& c) { return !c.empty(); }));
    WriteExtension(w, r, size, slots, written);
    w.Raw(volumeSpec.extraBytes);
    WriteCommentArea(w, volumeSpec.comments, slots, size);
    length = static_cast<uint32_t>(w.Size());
  } else {
    length = static_cast<uint32_t>(w.Size());
  }
  w.PatchU32(436, volumeSpec.recordLength.value_or(length));
  return w.Take();
}

CVolumeWriter::CVolumeWriter(VolumeSpec volumeSpec) : m_spec(std::move(volumeSpec)) {
  m_tree.U32(m_spec.rootPresent ? 1 : 0);
  // The tree begins with a present word. When no root entry is written, the root stays on the
  // stack with entryFields at SIZE_MAX so CloseFileList never patches it.
  Open root{SIZE_MAX, 0, 0, false, false, m_spec.root};
  if (m_spec.rootPresent) {
    WriteFolderEntry(m_spec.root);
    root.entryFields = m_tree.Size() - 8;
  }
  m_open.push_back(root);
}

void CVolumeWriter::WriteFolderEntry(const FolderSpec& folder) {
  m_tree.Counted(folder.name).U16(folder.attributes);
  // The slot goes in the low 13 bits and the rating in the top 3; slot 5 with rating 2 gives
  // 0x4005.
  m_tree.U16(uint16_t((folder.commentSlot & 0x1FFF) | ((folder.rating & 7) << 13)));
  m_tree.U64(folder.time).U64(folder.size).U32(0).U32(0);
}

void CVolumeWriter::CloseFileList(Open& open) {
  if (open.listClosed) return;
  open.listClosed = true;
  if (open.entryFields == SIZE_MAX) return;
  m_tree.PatchU32(open.entryFields, open.folder.fileListOffset.value_or(open.listStart));
  m_tree.PatchU32(open.entryFields + 4, open.folder.fileCount.value_or(open.count));
}

uint32_t CVolumeWriter::BeginFolder(const FolderSpec& folder) {
  Open& parent = m_open.back();
  // Opening a subfolder ends the parent's file list, so files added to the parent afterwards set
  // the error flag.
  CloseFileList(parent);
  // Only folders below the root are tested, so the root's attributes never make it count as an
  // archive.
  const bool parentIsArchive = (parent.folder.attributes & 0x8000) != 0 && m_open.size() > 1;
  const bool inArchive = parent.inArchive || parentIsArchive;
  const bool archive = (folder.attributes & 0x8000) != 0;
  // An archive adds to the archive totals. Outside an archive it also counts as a file; inside one
  // it counts as a nested archive.
  if (archive) {
    ++m_stats.m_archiveCount;
    m_stats.m_archivesSize += folder.size;
    if (inArchive) ++m_stats.m_nestedArchiveCount, m_stats.m_nestedArchivesSize += folder.size;
    if (!inArchive) ++m_stats.m_fileCount, m_stats.m_totalSize += folder.size;
  } else if (inArchive) {
    ++m_stats.m_foldersInArchives;
  } else {
    ++m_stats.m_folderCount;
  }
  // A 1 word precedes each subfolder entry, and the 0 that EndFolder writes ends that folder's
  // list of subfolders.
  m_tree.U32(1);
  const uint32_t entryOffset = static_cast<uint32_t>(m_tree.Size());
  WriteFolderEntry(folder);
  m_open.push_back(
      {m_tree.Size() - 8, static_cast<uint32_t>(m_files.Size()), 0, false, inArchive, folder});
  return entryOffset;
}

uint32_t CVolumeWriter::CurrentFolderRatingOffset() const {
  const Open& open = m_open.back();
  if (open.entryFields == SIZE_MAX) return 0;
  // attributes, slot and rating, time, size, then the file list offset field
  return static_cast<uint32_t>(open.entryFields - 18);
}

uint16_t CVolumeWriter::AddComment(const std::string& text) {
  // Slot 0 belongs to the volume's comment, so an empty one is inserted first and the first added
  // comment gets slot 1.
  if (m_spec.comments.empty()) m_spec.comments.emplace_back();
  m_spec.comments.push_back(text);
  return static_cast<uint16_t>(m_spec.comments.size() - 1);
}

void CVolumeWriter::EndFolder() {
  if (m_open.size() <= 1) return;
  CloseFileList(m_open.back());
  m_tree.U32(0);
  m_open.pop_back();
}

uint32_t CVolumeWriter::AddFile(const FileSpec& file) {
  Open& open = m_open.back();
  // The file is still written, but the flag makes Build return an empty region.
  if (open.listClosed || (m_open.size() == 1 && !m_spec.rootPresent)) m_error = true;
  const uint32_t offset = static_cast<uint32_t>(m_files.Size());
  const uint8_t format = FormatByte(file);
  const unsigned code = format & 0x0F;
  m_files.U8(format).Counted(file.name).U16(file.attributes).U16(file.rating).U64(file.time);
  // Only the low nibble picks the size width, and any high bit adds the description length field.
  // An overriding format with another low code falls back to 8 bytes.
  if (code == 2)
    m_files.U8(uint8_t(file.size));
  else if (code == 3)
    m_files.U16(uint16_t(file.size));
  else if (code == 4)
    m_files.U32(uint32_t(file.size));
  else
    m_files.U64(file.size);
  m_files.U32(static_cast<uint32_t>(file.contents.size()));
  if (format & 0xF0) m_files.U32(static_cast<uint32_t>(file.description.size()));
  m_files.Raw(file.contents);
  if (format & 0xF0) m_files.Raw(file.description);
  ++open.count;

  // This is the same archive test as in BeginFolder. Files inside an archive go to the archive
  // sums, not to the volume's file totals.
  const bool inArchive = open.inArchive || (m_open.size() > 1 && (open.folder.attributes & 0x8000));
  if (inArchive)
    ++m_stats.m_filesInArchives, m_stats.m_sizeInArchives += file.size;
  else
    ++m_stats.m_fileCount, m_stats.m_totalSize += file.size;
  if (!file.contents.empty())
    ++m_stats.m_filesWithContents, m_stats.m_contentsSize += file.contents.size();
  if (!file.description.empty()) ++m_stats.m_filteredFiles;
  return offset;
}

std::vector<uint8_t> CVolumeWriter::Build(uint32_t regionStart) {
  // The guard stops repeated Build calls from appending the closing words again, so record changes
  // can still be applied and rebuilt.
  if (!m_finished) {
    while (m_open.size() > 1) EndFolder();
    CloseFileList(m_open.back());
    m_tree.U32(0);
    m_finished = true;
  }
  if (m_error) return {};
  if (m_spec.autoStats) {
    CVolumeRecord& r = m_spec.record;
    r.m_fileCount = m_stats.m_fileCount;
    r.m_folderCount = m_stats.m_folderCount;
    r.m_filesWithContents = m_stats.m_filesWithContents;
    r.m_archiveCount = m_stats.m_archiveCount;
    r.m_filesInArchives = m_stats.m_filesInArchives;
    r.m_foldersInArchives = m_stats.m_foldersInArchives;
    r.m_totalSize = m_stats.m_totalSize;
    r.m_contentsSize = m_stats.m_contentsSize;
    r.m_archivesSize = m_stats.m_archivesSize;
    r.m_sizeInArchives = m_stats.m_sizeInArchives;
    r.m_filteredFiles = m_stats.m_filteredFiles;
    r.m_nestedArchiveCount = m_stats.m_nestedArchiveCount;
    r.m_nestedArchivesSize = m_stats.m_nestedArchivesSize;
  }
  // This pass only measures. The record length does not depend on the file area value, so writing
  // it with 0 already gives the right size.
  m_recordSize = static_cast<uint32_t>(BuildVolumeRecord(m_spec, regionStart, 0).size());
  // For example, regionStart 1000, a 600-byte record and a 400-byte tree put the file area at
  // 2000.
  const uint32_t fileArea = regionStart + m_recordSize + static_cast<uint32_t>(m_tree.Size());
  // This is set after the measuring pass. It is a fixed-width field, so the record length measured
  // earlier still holds.
  m_spec.record.m_sizeInCatalogue =
      m_recordSize + static_cast<uint32_t>(m_tree.Size() + m_files.Size());
  std::vector<uint8_t> region = BuildVolumeRecord(m_spec, regionStart, fileArea);
  region.insert(region.end(), m_tree.Bytes().begin(), m_tree.Bytes().end());
  region.insert(region.end(), m_files.Bytes().begin(), m_files.Bytes().end());
  return region;
}

}  // namespace qv

// CVolumeWriter: writes one volume region (record, folder tree, file area) for a
// CCatalogueWriter. Folders are opened and closed depth first; a folder's files are
// added right after it is opened, before its first subfolder, so that each folder's
// file entries form one run. Memory holds the region being built only.
//
//   CVolumeWriter w(volumeSpec);
//   w.AddFile(...);                    // files of the root
//   w.BeginFolder({.name = "docs"});   // returns the entry's tree offset
//   w.AddFile(...);                    // returns the entry's file area offset
//   w.EndFolder();
//   writer.AddVolume([&](uint32_t start) { return w.Build(start); });
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CVolumeRecord.h"
#include "catwriter/ByteWriter.h"

namespace qv {

struct FileSpec {
  std::string name;  // ANSI
  uint16_t attributes = 0x20;
  uint16_t rating = 0;
  uint64_t time = 0;
  uint64_t size = 0;
  // 1, 2, 4 or 8 bytes; 0: the smallest width that holds the size.
  int sizeWidth = 0;
  // Write the description length field (high format bits 1).
  bool descriptionField = true;
  // When nonzero: the exact format byte (overrides sizeWidth and descriptionField).
  uint8_t format = 0;
  std::string contents;     // stored contents block, written as given
  std::string description;  // description block, written as given
};

struct FolderSpec {
  std::string name;
  uint16_t attributes = 0x10;  // add 0x8000 for a catalogued archive
  uint16_t commentSlot = 0;    // 0..0x1FFF
  uint8_t rating = 0;          // 0..7
  uint64_t time = 0;
  uint64_t size = 0;
  // Damaged fixtures: stored instead of the real file list.
  std::optional<uint32_t> fileListOffset;
  std::optional<uint32_t> fileCount;
};

struct VolumeSpec {
  // The stored fields. The writer fills m_fileArea, m_sizeInCatalogue and
  // m_recordLength, the comment sizes when they are 0 and comments are given, and
  // (with autoStats) the counts and sizes from what was added.
  CVolumeRecord record;
  bool autoStats = true;
  // Comment slot texts; slot 0 is the volume's comment. Each is cut or zero-padded
  // to the comment size.
  std::vector<std::string> comments;
  // Bytes between the extension and the comment area (0x202 and later).
  std::string extraBytes;
  // 0x202 and later: end the record right after the strings (no extension, no area).
  bool omitExtension = false;
  // Damaged fixtures: stored instead of the computed record length.
  std::optional<uint32_t> recordLength;
  // Write the root folder entry (otherwise the tree starts with present = 0).
  bool rootPresent = true;
  FolderSpec root;
};

class CVolumeWriter {
 public:
  explicit CVolumeWriter(VolumeSpec volumeSpec);

  // Opens a folder below the current one; returns the position of its entry relative
  // to the tree start (what category references and CFolderNode::m_entryOffset hold).
  uint32_t BeginFolder(const FolderSpec& folder);
  void EndFolder();
  // Adds a file to the current folder; returns the entry's offset in the file area.
  uint32_t AddFile(const FileSpec& file);
  // Appends the text of the next comment slot (slot 0 is the volume's comment);
  // returns the slot number. Give the folder this number as its comment slot.
  uint16_t AddComment(const std::string& text);
  // The volume's record fields; changes count until Build (a scan sets its duration last).
  CVolumeRecord& Record() { return m_spec.record; }
  // Position of the current folder's slot-and-rating word relative to the tree start.
  uint32_t CurrentFolderRatingOffset() const;

  // The region starting at catalogue position `regionStart`; empty when files were
  // added to a folder after its subfolders (its file list would not be one run).
  std::vector<uint8_t> Build(uint32_t regionStart);
  // True once a file was added to a folder after its subfolders.
  bool Failed() const { return m_error; }
  // Record length and tree size of the last Build (tests place things with them).
  uint32_t RecordSize() const { return m_recordSize; }
  uint32_t TreeSize() const { return static_cast<uint32_t>(m_tree.Size()); }

 private:
  struct Open {
    size_t entryFields;  // tree offset of the file list offset field
    uint32_t listStart;
    uint32_t count;
    bool listClosed;
    bool inArchive;
    FolderSpec folder;
  };
  void WriteFolderEntry(const FolderSpec& folder);
  void CloseFileList(Open& open);
  std::vector<uint8_t> BuildRecord(uint32_t regionStart, uint32_t fileArea);

  VolumeSpec m_spec;
  ByteWriter m_tree;
  ByteWriter m_files;
  std::vector<Open> m_open;
  bool m_finished = false;
  bool m_error = false;
  uint32_t m_recordSize = 0;
  // Statistics gathered for autoStats.
  CVolumeRecord m_stats;
};

// Just the record bytes of `volumeSpec` (record tests), with the file area position given.
std::vector<uint8_t> BuildVolumeRecord(const VolumeSpec& volumeSpec, uint32_t regionStart,
                                       uint32_t fileArea);

}  // namespace qv

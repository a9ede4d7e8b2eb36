// CVolumeRecord: one volume record as read from a catalogue (see VolumeReader.h for
// the layout), plus the slot it was read from and where its comment area lies.
// Readers start from a default record: zero fields, magic "IVVQ", version 0x205,
// empty strings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Volume types (field "volume type", compared as a 16-bit value).
constexpr uint16_t kVolumeFloppy = 2;
constexpr uint16_t kVolumeHardDisk = 3;
constexpr uint16_t kVolumeNetwork = 4;
constexpr uint16_t kVolumeCdDvd = 5;
constexpr uint16_t kVolumeRamDisk = 6;
constexpr uint16_t kVolumeFtp = 100;
constexpr uint16_t kVolumeAudioCd = 101;
constexpr uint16_t kVolumeOther = 200;

constexpr uint32_t kVolumeRecordMagic = 0x51565649;  // "IVVQ"
constexpr uint32_t kVolumeRecordCurrentVersion = 0x205;
constexpr uint32_t kVolumeFlagInterrupted = 0x01;

class CVolumeRecord {
 public:
  // Name block: the name is the text before the first zero byte of the block.
  std::string m_name;
  uint32_t m_fileArea = 0;  // catalogue position of the file area; the volume's identity
  uint32_t m_reserved1 = 0;
  uint32_t m_sizeInCatalogue = 0;
  uint32_t m_type = 0;
  uint32_t m_fileCount = 0;
  uint32_t m_folderCount = 0;
  uint32_t m_filesWithContents = 0;
  uint32_t m_archiveCount = 0;
  uint32_t m_filesInArchives = 0;
  uint32_t m_foldersInArchives = 0;
  uint64_t m_freeSpace = 0;
  uint64_t m_capacity = 0;
  uint64_t m_totalSize = 0;
  uint64_t m_contentsSize = 0;
  uint64_t m_archivesSize = 0;
  uint64_t m_sizeInArchives = 0;
  uint64_t m_addedTime = 0;  // FILETIME
  uint32_t m_scanSeconds = 0;
  uint32_t m_oldCommentSize = 0;
  uint32_t m_magic = kVolumeRecordMagic;
  uint32_t m_version = kVolumeRecordCurrentVersion;
  uint32_t m_recordLength = 0;
  uint32_t m_filteredFiles = 0;
  uint32_t m_flags = 0;
  std::array<std::string, 4> m_sourcePaths;  // additional source paths 1..4
  std::string m_createdBy;
  std::string m_createdOn;
  std::string m_sourceLabel;
  std::string m_sourcePath;
  // Extension (0x202 and later).
  uint32_t m_commentSize = 0;   // bytes per comment slot (after normalisation)
  uint32_t m_commentSlots = 0;  // number of slots (after normalisation)
  uint32_t m_commentsWritten = 0;
  uint32_t m_nestedArchiveCount = 0;
  uint32_t m_reserved3 = 0;
  uint32_t m_reserved4 = 0;
  uint64_t m_nestedArchivesSize = 0;
  uint64_t m_reserved5 = 0;
  std::string m_fileSystem;  // 0x205
  uint32_t m_serialNumber = 0;
  uint32_t m_reserved2 = 0;

  // Filled by the readers, not stored in the record.
  uint32_t m_slot = 0;
  int64_t m_recordStart = 0;  // catalogue position of the record's first byte
  int64_t m_commentArea = 0;  // catalogue position of comment slot 0 (0: none)
  int64_t m_treeStart = 0;    // first byte after the record: the folder tree

  uint16_t Type() const { return static_cast<uint16_t>(m_type); }
  bool IsFtp() const { return Type() == kVolumeFtp; }
  // "/" for FTP volumes, "\" for every other type.
  char Separator() const { return IsFtp() ? '/' : '\\'; }
  bool HasComments() const { return m_commentSize != 0 && m_commentSlots != 0; }
  // Catalogue position of comment slot `slot`, or 0 when the record has no such slot.
  int64_t CommentSlotPosition(uint32_t slot) const;
};

// String-table number of the type's display name (464-470, 480).
uint32_t VolumeTypeStringId(uint16_t type);
// Icon resource number of the type (141-157).
uint32_t VolumeTypeIconId(uint16_t type);

// Helpers for the record, walk and category tests: a catalogue built with catwriter,
// written to a fresh folder and opened with a bare CCatalogueFile and its table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "CatalogueTestUtil.h"
#include "catalogue/CCatalogueFile.h"
#include "catalogue/CatalogueHeader.h"
#include "catalogue/VolumeReader.h"
#include "platform/LeBytes.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"

namespace qvtest {

class OpenedCatalogue {
 public:
  // Writes `bytes` and opens them; the header's table and category position are read.
  bool Open(const std::vector<uint8_t>& bytes) {
    m_size = bytes.size();
    if (bytes.size() < qv::kHeaderSize) return false;
    m_header = qv::ParseHeader(bytes.data());
    m_positions.clear();
    for (uint32_t i = 0; i < m_header.volumeSlots; ++i) {
      const size_t at = qv::kVolumeTableOffset + 4 * size_t(i);
      if (at + 4 > bytes.size()) return false;
      m_positions.push_back(qv::LoadLe32(bytes.data() + at));
    }
    return m_file.Open(m_folder.Write("c.qvd", bytes), 4);
  }
  // A catalogue of the one volume `volume`, written and opened.
  bool OpenVolume(qv::CVolumeWriter& volume);
  VolumeTable Table(std::span<CVolumeRecord* const> loaded = {}) {
    return {&m_file, m_positions, m_header.volumeCount, loaded};
  }
  CCatalogueFile& File() { return m_file; }
  const qv::CatalogueHeader& Header() const { return m_header; }
  std::vector<uint32_t>& Positions() { return m_positions; }
  size_t Size() const { return m_size; }
  const ScopedFolder& Folder() const { return m_folder; }

 private:
  ScopedFolder m_folder;
  CCatalogueFile m_file;
  qv::CatalogueHeader m_header;
  std::vector<uint32_t> m_positions;
  size_t m_size = 0;
};

inline qv::VolumeSpec NamedVolume(const std::string& name, uint32_t type = kVolumeHardDisk) {
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = name;
  volumeSpec.record.m_type = type;
  volumeSpec.root.name = "";
  return volumeSpec;
}

// Adds the writer's region as the next volume; the writer must outlive Build().
inline uint32_t AddVolume(qv::CCatalogueWriter& catalogue, qv::CVolumeWriter& volume) {
  return catalogue.AddVolume([&volume](uint32_t start) { return volume.Build(start); });
}

inline bool OpenedCatalogue::OpenVolume(qv::CVolumeWriter& volume) {
  qv::CCatalogueWriter catalogue;
  AddVolume(catalogue, volume);
  const std::optional<std::vector<uint8_t>> bytes = catalogue.Build();
  return bytes && Open(*bytes);
}

}  // namespace qvtest

namespace qvtest {

inline qv::FileSpec File(const std::string& name, uint64_t size, uint16_t rating = 0) {
  qv::FileSpec f;
  f.name = name;
  f.size = size;
  f.rating = rating;
  return f;
}

inline qv::FolderSpec Folder(const std::string& name, uint8_t rating = 0, bool archive = false,
                             uint64_t size = 0) {
  qv::FolderSpec f;
  f.name = name;
  f.rating = rating;
  f.size = size;
  if (archive) f.attributes = 0x8020;
  return f;
}

// Slot 0 "Data":            Slot 1 "Empty": no root entry, no folders.
//   r1.txt 10, r2.txt 20 [5]  Slot 2 "ftp" (FTP): pub/x
//   A/ a1 100, a2 200
//     B/ [5] b1 1
//       C/ c1 2
//     E/ e1 3
//   Z.zip (archive, 5000) z1 4
//     in/ z2 5
//   D/ [5]
// Offsets of some entries are kept for category references.
struct SampleOffsets {
  uint32_t a1 = 0;       // file area offset of A/a1
  uint32_t folderA = 0;  // tree offset of A
  uint32_t folderB = 0;
  uint32_t e1 = 0;
};

class SampleCatalogue {
 public:
  SampleCatalogue()
      : m_data(NamedVolume("Data")), m_empty(EmptySpec()), m_ftp(NamedVolume("ftp", kVolumeFtp)) {
    m_data.AddFile(File("r1.txt", 10));
    m_data.AddFile(File("r2.txt", 20, 5));
    offsets.folderA = m_data.BeginFolder(Folder("A"));
    offsets.a1 = m_data.AddFile(File("a1", 100));
    m_data.AddFile(File("a2", 200));
    offsets.folderB = m_data.BeginFolder(Folder("B", 5));
    m_data.AddFile(File("b1", 1));
    m_data.BeginFolder(Folder("C"));
    m_data.AddFile(File("c1", 2));
    m_data.EndFolder();
    m_data.EndFolder();
    m_data.BeginFolder(Folder("E"));
    offsets.e1 = m_data.AddFile(File("e1", 3));
    m_data.EndFolder();
    m_data.EndFolder();
    m_data.BeginFolder(Folder("Z.zip", 0, true, 5000));
    m_data.AddFile(File("z1", 4));
    m_data.BeginFolder(Folder("in"));
    m_data.AddFile(File("z2", 5));
    m_data.EndFolder();
    m_data.EndFolder();
    m_data.BeginFolder(Folder("D", 5));
    m_data.EndFolder();
    m_ftp.BeginFolder(Folder("pub"));
    m_ftp.AddFile(File("x", 7));
    m_ftp.EndFolder();
    AddVolume(writer, m_data);
    AddVolume(writer, m_empty);
    AddVolume(writer, m_ftp);
  }
  bool Open() { return opened.Open(*writer.Build()); }

  qv::CCatalogueWriter writer;
  OpenedCatalogue opened;
  SampleOffsets offsets;

 private:
  static qv::VolumeSpec EmptySpec() {
    qv::VolumeSpec volumeSpec = NamedVolume("Empty");
    volumeSpec.rootPresent = false;
    return volumeSpec;
  }
  qv::CVolumeWriter m_data;
  qv::CVolumeWriter m_empty;
  qv::CVolumeWriter m_ftp;
};

}  // namespace qvtest

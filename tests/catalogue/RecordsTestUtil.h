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
      m_positions.push_back(qv::LoadU32(bytes.data() + at));
    }
    return m_file.Open(m_folder.Write("c.qvd", bytes), 4);
  }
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
  qv::VolumeSpec spec;
  spec.record.m_name = name;
  spec.record.m_type = type;
  spec.root.name = "";
  return spec;
}

// Adds the writer's region as the next volume; the writer must outlive Build().
inline uint32_t AddVolume(qv::CCatalogueWriter& catalogue, qv::CVolumeWriter& volume) {
  return catalogue.AddVolume([&volume](uint32_t start) { return volume.Build(start); });
}

}  // namespace qvtest

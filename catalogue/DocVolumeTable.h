// The volume table of an open document as the walks and record readers take it.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/VolumeReader.h"

class CQuorvaneDoc;

class CDocVolumeTable {
 public:
  explicit CDocVolumeTable(CQuorvaneDoc& doc);
  CDocVolumeTable(const CDocVolumeTable&) = delete;
  CDocVolumeTable& operator=(const CDocVolumeTable&) = delete;

  const VolumeTable& Table() const { return m_table; }
  uint32_t Count() const { return m_table.count; }

 private:
  std::vector<uint32_t> m_positions;
  VolumeTable m_table;
};

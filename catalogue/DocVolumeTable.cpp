/*
 * Copies an open document's volume positions into m_positions and points m_table at them; a closed
 * document gives zero volumes.
 */
#include "catalogue/DocVolumeTable.h"

#include "catalogue/CQuorvaneDoc.h"

CDocVolumeTable::CDocVolumeTable(CQuorvaneDoc& doc) {
  uint32_t count = doc.IsOpen() ? doc.VolumeCount() : 0;
  m_positions.reserve(count);
  for (uint32_t slot = 0; slot < count; ++slot) m_positions.push_back(doc.VolumePosition(slot));
  m_table.file = doc.File();
  m_table.positions = m_positions;
  m_table.count = count;
}

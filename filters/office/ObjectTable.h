// The object table of a metafile: pens, brushes, fonts (and palettes or regions, which
// only hold a slot), by index. Windows metafiles put a new object into the lowest free
// slot; enhanced metafiles name the slot. Indices outside the table are ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "filters/office/DcState.h"

namespace qv::office {

class CObjectTable {
 public:
  explicit CObjectTable(size_t size) : m_objects(size) {}

  // Into the lowest free slot; false when the table is full.
  bool Add(MetaObject object) {
    for (; m_firstFree < m_objects.size(); ++m_firstFree) {
      if (m_objects[m_firstFree].kind == MetaObject::Kind::Free) {
        m_objects[m_firstFree++] = std::move(object);
        return true;
      }
    }
    return false;
  }

  void Put(uint32_t index, MetaObject object) {
    if (index < m_objects.size()) m_objects[index] = std::move(object);
  }

  void Remove(uint32_t index) {
    if (index >= m_objects.size()) return;
    m_objects[index] = MetaObject();
    if (index < m_firstFree) m_firstFree = index;
  }

  // Selects the pen, brush or font at `index` into `state`; false when there is none.
  bool Select(uint32_t index, CDcState& state) const {
    if (index >= m_objects.size()) return false;
    const MetaObject& o = m_objects[index];
    switch (o.kind) {
      case MetaObject::Kind::Pen:
        state.pen = o.pen;
        return true;
      case MetaObject::Kind::Brush:
        state.brush = o.brush;
        return true;
      case MetaObject::Kind::Font:
        state.font = o.font;
        return true;
      default:
        return false;
    }
  }

 private:
  std::vector<MetaObject> m_objects;
  size_t m_firstFree = 0;
};

}  // namespace qv::office

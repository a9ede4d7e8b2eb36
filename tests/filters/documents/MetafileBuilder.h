// Windows and enhanced metafiles written in code, record by record, for the office
// filter's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "ExeBuilder.h"

namespace qvtest {

// WMF: 16-bit parameter words after each record's size and function.
class WmfBuilder {
 public:
  WmfBuilder& Record(uint16_t function, std::initializer_list<int> words) {
    Put32(&m_records, m_records.size(), uint32_t(3 + words.size()));
    Put16(&m_records, m_records.size(), function);
    for (int w : words) Put16(&m_records, m_records.size(), uint16_t(w));
    return *this;
  }
  // A record with raw parameter bytes (padded to a word).
  WmfBuilder& Raw(uint16_t function, Bytes params) {
    if (params.size() % 2) params.push_back(0);
    Put32(&m_records, m_records.size(), uint32_t(3 + params.size() / 2));
    Put16(&m_records, m_records.size(), function);
    m_records.insert(m_records.end(), params.begin(), params.end());
    return *this;
  }
  WmfBuilder& Window(int x, int y, int w, int h) {
    return Record(0x020B, {y, x}).Record(0x020C, {h, w});
  }
  WmfBuilder& SolidBrush(uint32_t color) {
    return Record(0x02FC, {0, int(color & 0xFFFF), int(color >> 16), 0});
  }
  WmfBuilder& NullPen() { return Record(0x02FA, {5, 0, 0, 0, 0}); }
  WmfBuilder& Select(int index) { return Record(0x012D, {index}); }
  WmfBuilder& Rectangle(int l, int t, int r, int b) { return Record(0x041B, {b, r, t, l}); }
  WmfBuilder& Objects(uint16_t n) {
    m_objects = n;
    return *this;
  }

  // The metafile: a placeable header when `unitsPerInch` is not 0.
  Bytes Build(int left = 0, int top = 0, int right = 0, int bottom = 0,
              uint16_t unitsPerInch = 0) const {
    Bytes b;
    if (unitsPerInch != 0) {
      Put32(&b, 0, 0x9AC6CDD7);
      Put16(&b, 6, uint32_t(left));
      Put16(&b, 8, uint32_t(top));
      Put16(&b, 10, uint32_t(right));
      Put16(&b, 12, uint32_t(bottom));
      Put16(&b, 14, unitsPerInch);
      Put32(&b, 16, 0);
      Put16(&b, 20, 0);
    }
    const size_t h = b.size();
    Put16(&b, h, 1);
    Put16(&b, h + 2, 9);
    Put16(&b, h + 4, 0x0300);
    Put32(&b, h + 6, uint32_t(9 + m_records.size() / 2 + 3));
    Put16(&b, h + 10, m_objects);
    Put32(&b, h + 12, 0);
    Put16(&b, h + 16, 0);
    b.insert(b.end(), m_records.begin(), m_records.end());
    Put32(&b, b.size(), 3);  // EOF
    Put16(&b, b.size(), 0);
    return b;
  }

 private:
  Bytes m_records;
  uint16_t m_objects = 8;
};

// A window of width × height whose left half is filled red (no outline).
inline WmfBuilder LeftHalfRed(int width, int height) {
  WmfBuilder w;
  w.Window(0, 0, width, height).NullPen().SolidBrush(0x0000FF).Select(0).Select(1);
  w.Rectangle(0, 0, width / 2, height);
  return w;
}

// EMF: 32-bit parameters after each record's type and size.
class EmfBuilder {
 public:
  EmfBuilder& Record(uint32_t type, std::initializer_list<int32_t> values) {
    Bytes params;
    for (int32_t v : values) Put32(&params, params.size(), uint32_t(v));
    return Raw(type, params);
  }
  EmfBuilder& Raw(uint32_t type, Bytes params) {
    Pad4(&params);
    Put32(&m_records, m_records.size(), type);
    Put32(&m_records, m_records.size(), uint32_t(8 + params.size()));
    m_records.insert(m_records.end(), params.begin(), params.end());
    return *this;
  }
  EmfBuilder& SolidBrush(uint32_t index, uint32_t color) {
    return Record(39, {int32_t(index), 0, int32_t(color), 0});
  }
  EmfBuilder& Select(uint32_t index) { return Record(37, {int32_t(index)}); }
  EmfBuilder& NullPen() { return Select(0x80000008); }
  EmfBuilder& Rectangle(int l, int t, int r, int b) { return Record(43, {l, t, r, b}); }
  // EXTTEXTOUTW at (x, y) without a rectangle or advances.
  EmfBuilder& TextW(int x, int y, const std::u16string& text) {
    Bytes p(68, 0);  // bounds, graphics mode, scales, then the text record at 28
    Put32(&p, 16, 1);
    Put32(&p, 28, uint32_t(x));
    Put32(&p, 32, uint32_t(y));
    Put32(&p, 36, uint32_t(text.size()));
    Put32(&p, 40, 76);  // string offset from the record's start
    AppendWide(&p, text);
    return Raw(84, p);
  }
  EmfBuilder& Font(uint32_t index, int height, const std::u16string& face) {
    Bytes p(96, 0);
    Put32(&p, 0, index);
    Put32(&p, 4, uint32_t(height));
    Put32(&p, 20, 400);
    Bytes name;
    AppendWide(&name, face);
    std::copy(name.begin(), name.end(), p.begin() + 32);
    return Raw(82, p);
  }

  // Bounds in pixels; the frame is the bounds at 96 dots per inch (0.01 mm).
  Bytes Build(int left, int top, int right, int bottom, uint16_t handles = 8) const {
    Bytes b;
    Put32(&b, 0, 1);
    Put32(&b, 4, 88);
    const int bounds[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i) {
      Put32(&b, 8 + 4 * i, uint32_t(bounds[i]));
      Put32(&b, 24 + 4 * i, uint32_t(int32_t(bounds[i] * 2540.0 / 96)));
    }
    Put32(&b, 40, 0x464D4520);
    Put32(&b, 44, 0x10000);
    Put16(&b, 56, handles);
    Put32(&b, 72, 960);  // reference device: 960 × 960 pixels on 254 × 254 mm
    Put32(&b, 76, 960);
    Put32(&b, 80, 254);
    Put32(&b, 84, 254);
    b.insert(b.end(), m_records.begin(), m_records.end());
    Put32(&b, b.size(), 14);
    Put32(&b, b.size(), 20);
    Put32(&b, b.size(), 0);
    Put32(&b, b.size(), 0);
    Put32(&b, b.size(), 20);
    Put32(&b, 48, uint32_t(b.size()));
    return b;
  }

 private:
  Bytes m_records;
};

}  // namespace qvtest

// Little-endian byte builders, and the version blocks and PE32, PE32+ and NE files
// around them built in code: the layouts the reader must walk, with switches for the
// damage cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes* b, size_t at, uint32_t v) {
  if (b->size() < at + 2) b->resize(at + 2);
  (*b)[at] = uint8_t(v);
  (*b)[at + 1] = uint8_t(v >> 8);
}
inline void Put32(Bytes* b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
inline void Put64(Bytes* b, size_t at, uint64_t v) {
  Put32(b, at, uint32_t(v));
  Put32(b, at + 4, uint32_t(v >> 32));
}
// `n` little-endian bytes of v.
inline Bytes Le(uint64_t v, int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  return b;
}
inline void Pad4(Bytes* b) {
  while (b->size() % 4) b->push_back(0);
}
inline void AppendWide(Bytes* b, const std::u16string& s) {
  for (char16_t c : s) {
    b->push_back(uint8_t(c));
    b->push_back(uint8_t(c >> 8));
  }
  b->push_back(0);
  b->push_back(0);
}

// A PE node: wLength, wValueLength, wType, key, padding, value, padding, children.
inline Bytes WideNode(const std::u16string& key, const Bytes& value, uint16_t valueLength,
                      uint16_t type, const std::vector<Bytes>& children = {}) {
  Bytes b(6, 0);
  AppendWide(&b, key);
  Pad4(&b);
  b.insert(b.end(), value.begin(), value.end());
  for (const Bytes& child : children) {
    Pad4(&b);
    b.insert(b.end(), child.begin(), child.end());
  }
  Put16(&b, 0, uint32_t(b.size()));
  Put16(&b, 2, valueLength);
  Put16(&b, 4, type);
  return b;
}
inline Bytes WideString(const std::u16string& key, const std::u16string& text) {
  Bytes value;
  AppendWide(&value, text);
  return WideNode(key, value, uint16_t(text.size() + 1), 1);
}
inline Bytes WideTranslation(uint16_t language, uint16_t codePage) {
  Bytes value;
  Put16(&value, 0, language);
  Put16(&value, 2, codePage);
  return WideNode(u"VarFileInfo", {}, 0, 1, {WideNode(u"Translation", value, 4, 0)});
}
// VS_VERSION_INFO with a 52-byte fixed part, the string table `tableKey` and, when
// given, a VarFileInfo node.
inline Bytes WideVersionBlock(const std::u16string& tableKey, const std::vector<Bytes>& strings,
                              const Bytes& varFileInfo = {}) {
  Bytes fixed(52, 0);
  Put32(&fixed, 0, 0xFEEF04BD);
  std::vector<Bytes> children = {
      WideNode(u"StringFileInfo", {}, 0, 1, {WideNode(tableKey, {}, 0, 1, strings)})};
  if (!varFileInfo.empty()) children.push_back(varFileInfo);
  return WideNode(u"VS_VERSION_INFO", fixed, 52, 0, children);
}

// An NE node: wLength, wValueLength, ANSI key, padding, value, padding, children.
inline Bytes AnsiNode(const std::string& key, const std::string& value,
                      const std::vector<Bytes>& children = {}) {
  Bytes b(4, 0);
  b.insert(b.end(), key.begin(), key.end());
  b.push_back(0);
  Pad4(&b);
  b.insert(b.end(), value.begin(), value.end());
  for (const Bytes& child : children) {
    Pad4(&b);
    b.insert(b.end(), child.begin(), child.end());
  }
  Put16(&b, 0, uint32_t(b.size()));
  Put16(&b, 2, uint32_t(value.size()));
  return b;
}

struct PeOptions {
  bool plus = false;           // PE32+
  uint32_t resourceType = 16;  // the type the directory holds
  bool loop = false;           // the language level points back at the root
  uint32_t dataSize = 0;       // 0: the block's size
};

// MZ stub, PE header, one ".rsrc" section at file offset 0x200 (RVA 0x1000) holding the
// directory (type -> name 1 -> language 0x405 -> data entry) and the block.
inline Bytes PeFile(const Bytes& block, const PeOptions& o = {}) {
  Bytes b(0x200, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put32(&b, 0x3C, 0x40);
  b[0x40] = 'P';
  b[0x41] = 'E';
  size_t fh = 0x44, opt = 0x58;
  uint32_t optionalSize = o.plus ? 240 : 224;
  Put16(&b, fh, o.plus ? 0x8664 : 0x14C);
  Put16(&b, fh + 2, 1);
  Put16(&b, fh + 16, optionalSize);
  Put16(&b, opt, o.plus ? 0x20B : 0x10B);
  size_t count = opt + (o.plus ? 108 : 92);
  Put32(&b, count, 16);
  size_t rsrcDir = count + 4 + 2 * 8;
  uint32_t rsrcSize = 0x58 + uint32_t(block.size());
  Put32(&b, rsrcDir, 0x1000);
  Put32(&b, rsrcDir + 4, rsrcSize);
  size_t section = opt + optionalSize;
  std::string name = ".rsrc";
  std::copy(name.begin(), name.end(), b.begin() + std::ptrdiff_t(section));
  Put32(&b, section + 8, rsrcSize);
  Put32(&b, section + 12, 0x1000);
  Put32(&b, section + 16, (rsrcSize + 0x1FF) & ~0x1FFu);
  Put32(&b, section + 20, 0x200);

  Bytes r(0x58, 0);
  Put16(&r, 14, 1);
  Put32(&r, 16, o.resourceType);
  Put32(&r, 20, 0x80000000u | 0x18);
  Put16(&r, 0x18 + 14, 1);
  Put32(&r, 0x18 + 16, 1);
  Put32(&r, 0x18 + 20, 0x80000000u | 0x30);
  Put16(&r, 0x30 + 14, 1);
  Put32(&r, 0x30 + 16, 0x405);
  Put32(&r, 0x30 + 20, o.loop ? 0x80000000u : 0x48);
  Put32(&r, 0x48, 0x1000 + 0x58);
  Put32(&r, 0x48 + 4, o.dataSize ? o.dataSize : uint32_t(block.size()));
  r.insert(r.end(), block.begin(), block.end());
  r.resize((r.size() + 0x1FF) & ~size_t(0x1FF), 0);
  b.insert(b.end(), r.begin(), r.end());
  return b;
}

// MZ stub, "NE" at 0x40, resource table at 0x80 (shift 4): one type 0x8010 whose one
// resource, the block, starts at 0x100. `signature` "LE" gives a VxD-style header.
inline Bytes NeFile(const Bytes& block, const char* signature = "NE") {
  Bytes b(0x100, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put32(&b, 0x3C, 0x40);
  b[0x40] = uint8_t(signature[0]);
  b[0x41] = uint8_t(signature[1]);
  Put16(&b, 0x40 + 0x24, 0x40);
  Put16(&b, 0x80, 4);
  Put16(&b, 0x82, 0x8010);
  Put16(&b, 0x84, 1);
  Put16(&b, 0x8A, 0x100 >> 4);
  Put16(&b, 0x8C, uint32_t((block.size() + 15) >> 4));
  Put16(&b, 0x90, 0x8001);
  b.insert(b.end(), block.begin(), block.end());
  b.resize((b.size() + 15) & ~size_t(15), 0);
  return b;
}

}  // namespace qvtest

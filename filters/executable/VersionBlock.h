// The version resource of an executable: found in the file, then queried by path.
//
// Where the block lives:
//   PE32 / PE32+  "MZ", e_lfanew (u32 at 0x3C) -> "PE\0\0"; the resource directory
//                 (data directory 2) is walked type 16 -> its first name -> its first
//                 language -> a data entry (RVA, size) mapped to the file by the sections.
//   NE            "NE" at e_lfanew; the resource table (u16 at NE + 0x24, relative to the
//                 NE header) holds type 0x8010 whose first resource is the block.
//   LE / LX       not read (no block).
//
// Layout of a node of the block (all nodes 4-byte aligned from the block's start):
//   OFFSET | WIDTH | FIELD
//   0      | u16   | wLength: bytes of the node with its children
//   2      | u16   | wValueLength: value length (UTF-16 units for texts, else bytes)
//   4      | u16   | wType (PE only): 1 text, 0 binary
//   6 / 4  | key   | NUL-terminated key: UTF-16LE in PE, ANSI bytes in NE
//   ...    |       | padding to 4, the value, padding to 4, the child nodes
// A query path "\StringFileInfo\040504B0\FileDescription" names one key per level,
// compared without regard to case.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::exe {

class CVersionBlock {
 public:
  // The largest block read: a root node cannot describe more than its u16 length.
  static constexpr size_t kMaxBlock = 0xFFFF;

  // Finds and reads the block of a PE or NE file; false when there is none.
  bool Read(FILE* file);
  // Takes a block as it stands (tests and fuzzing); `wide` for the PE form.
  void Assign(std::vector<uint8_t> bytes, bool wide);

  struct Value {
    std::span<const uint8_t> bytes;  // binary: wValueLength bytes; text: up to its NUL
    size_t length = 0;               // text: characters before the NUL; binary: bytes
  };
  // The value at `path`, read as a text (up to its NUL within the node, whatever its
  // declared length) or as binary (its declared length, cut at the node's end);
  // nullopt when a key is missing or a node is damaged.
  std::optional<Value> Query(std::string_view path, bool asText) const;
  // A text value converted to the code page (characters it lacks become "?").
  std::string Text(const Value& value) const;

  bool Wide() const { return m_wide; }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  struct Node {
    size_t begin = 0, end = 0;  // the node within the block
    std::string key;            // ANSI
    size_t valueBegin = 0;      // value bytes start
    size_t valueBytes = 0;      // as declared, cut at the node's end
    size_t childrenBegin = 0;
  };
  std::optional<Node> ParseNode(size_t begin, size_t limit) const;

  std::vector<uint8_t> m_bytes;
  bool m_wide = true;
};

}  // namespace qv::exe

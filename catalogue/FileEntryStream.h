// CFileEntryStream: reads runs of file entries through a buffer of its own, for the
// volume walk and the folder listing. It keeps its own position and seeks the file
// itself whenever it refills, so a callback between two entries may read elsewhere
// in the catalogue (and leave the position wherever it likes).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CFileItem.h"

// A cheap test of a stored file name: false only for names the reader has no use for.
class IEntryNameFilter {
 public:
  virtual bool MayMatch(std::string_view name) const = 0;

 protected:
  ~IEntryNameFilter() = default;
};

class CFileEntryStream {
 public:
  explicit CFileEntryStream(CCatalogueFile& file);

  // Moves to catalogue position `pos` (nothing is read yet).
  void SetPosition(int64_t pos) { m_pos = pos; }
  int64_t Position() const { return m_pos; }
  // Reads the entry at the position into `item` and moves past it (not past its
  // blocks). False on a short read.
  bool Next(CFileItem& item) { return Next(item, nullptr, nullptr); }
  // The same, but an entry whose name `filter` refuses is not decoded: the position moves
  // past it and its blocks, `*refused` is set and `item` keeps what it held.
  bool Next(CFileItem& item, const IEntryNameFilter* filter, bool* refused);
  // Moves forward past `bytes` (the entry's contents and description blocks).
  void Skip(uint64_t bytes) { m_pos += int64_t(bytes); }

 private:
  // Makes [m_pos, m_pos + n) available in the buffer; false when the file ends first.
  // Entries are read in place: only the one that crosses the buffer's end refills it.
  bool Ensure(size_t n) {
    const int64_t offset = m_pos - m_bufferStart;
    return (offset >= 0 && offset <= int64_t(m_bufferLength) &&
            m_bufferLength - size_t(offset) >= n) ||
           Refill(n);
  }
  bool Refill(size_t n);

  static constexpr size_t kCapacity = 128 * 1024;  // holds the longest possible entry
  CCatalogueFile& m_file;
  std::unique_ptr<uint8_t[]> m_buffer;
  int64_t m_fileSize = 0;
  int64_t m_bufferStart = 0;  // catalogue position of m_buffer[0]
  size_t m_bufferLength = 0;
  int64_t m_pos = 0;
};

/*
 * Decodes file entries in place from a 128 KiB buffer that Refill loads at the stream's own
 * position. Next first makes the 3-byte header available (a format byte and a little-endian name
 * length), then the whole entry: header, name and a tail whose size depends on the format. It then
 * decodes the entry and advances past it.
 */
#include "catalogue/FileEntryStream.h"

#include <algorithm>
#include <new>

#include "platform/LeBytes.h"
#include "catalogue/VolumeReader.h"

CFileEntryStream::CFileEntryStream(CCatalogueFile& file)
    : m_file(file), m_buffer(new uint8_t[kCapacity]), m_fileSize(file.Size()) {}

bool CFileEntryStream::Refill(size_t n) {
  if (!m_buffer || m_pos < 0 || m_pos > m_fileSize || n > kCapacity) return false;
  // Loads as much as fits: the rest of the file, capped at the capacity. It fails when fewer than
  // `n` bytes remain.
  const size_t length = size_t(std::min<int64_t>(m_fileSize - m_pos, int64_t(kCapacity)));
  // Emptied before reading, so a failed refill leaves no stale bytes for Ensure to accept.
  m_bufferLength = 0;
  if (length < n || !m_file.Seek(m_pos, 1) || !m_file.Read(m_buffer.get(), 1, length)) return false;
  m_bufferStart = m_pos;
  m_bufferLength = length;
  return true;
}

bool CFileEntryStream::Next(CFileItem& item, const IEntryNameFilter* filter, bool* refused) {
  if (!Ensure(3)) return false;
  const uint8_t* p = m_buffer.get() + (m_pos - m_bufferStart);
  const uint8_t format = p[0];
  const uint16_t nameLength = qv::LoadLe16(p + 1);
  const size_t tailSize = FileEntryTailSize(format);
  const size_t total = 3 + size_t(nameLength) + tailSize;
  if (!Ensure(total)) return false;
  // Recomputed because the second Ensure may have refilled the buffer and moved m_bufferStart.
  p = m_buffer.get() + (m_pos - m_bufferStart);
  const std::string_view name(reinterpret_cast<const char*>(p + 3), nameLength);
  if (filter != nullptr && !filter->MayMatch(name)) {
    *refused = true;
    // A refused entry also skips its contents and description blocks, so the caller must not Skip
    // them again.
    m_pos += int64_t(total + FileEntryBlocksLength(p + 3 + nameLength, format));
    return true;
  }
  if (refused != nullptr) *refused = false;
  item.m_name.assign(name);
  DecodeFileEntryTail(p + 3 + nameLength, format, item);
  const int64_t start = m_pos;
  m_pos += int64_t(total);
  SetFileEntryPositions(item, start, nameLength, m_pos);
  return true;
}

/*
 * Reads and writes catalogue files through stdio, shifting catalogue positions by a base offset,
 * and copies byte ranges between files in chunks. Open seeks to catalogue position 0, so a base
 * set beforehand takes effect at once. Seek with origin 1 adds the base and Tell subtracts it, so
 * positions round-trip. CopyRange reads at source catalogue positions and appends at the target's
 * current position, with retry and progress callbacks per chunk.
 */
#include "catalogue/CCatalogueFile.h"

#include <memory>
#include <new>

#include "platform/LeBytes.h"

namespace {

// Unknown mode numbers give nullptr, so Open fails before touching the filesystem.
const char* ModeString(int mode) {
  switch (mode) {
    case 1: return "wb+";
    case 2: return "wb";
    case 3: return "rb+";
    case 4: return "rb";
    case 5: return "ab";
    default: return nullptr;
  }
}

constexpr size_t kCopyChunk = 32768;

}  // namespace

bool CCatalogueFile::Open(const std::string& path, int mode) {
  Close();
  const char* modeString = ModeString(mode);
  if (modeString == nullptr) return false;
  m_stream = std::fopen(path.c_str(), modeString);
  if (m_stream == nullptr) return false;
  // Catalogue position 0 is physical byte m_base: with base 100 the stream lands on byte 100.
  Seek(0, 1);
  return true;
}

int CCatalogueFile::Close() {
  if (m_stream == nullptr) return 0;
  int result = std::fclose(m_stream);
  m_stream = nullptr;
  return result;
}

bool CCatalogueFile::Seek(int64_t offset, int origin) {
  if (m_stream == nullptr) return false;
  int whence = SEEK_CUR;
  if (origin == 1) {
    offset += m_base;
    whence = SEEK_SET;
  } else if (origin == 2) {
    whence = SEEK_END;
  } else if (origin != 0) {
    return false;
  }
  // Origin 0 passes the offset unchanged with SEEK_CUR; only origin 1 applies the base.
  return fseeko(m_stream, static_cast<off_t>(offset), whence) == 0;
}

bool CCatalogueFile::Read(void* buffer, size_t size, size_t count) {
  if (m_stream == nullptr) return false;
  if (count == 0 || size == 0) return true;
  return std::fread(buffer, size, count, m_stream) == count;
}

bool CCatalogueFile::Write(const void* buffer, size_t size, size_t count) {
  if (m_stream == nullptr) return false;
  // One item per fwrite stops at the first item not written; the flush makes buffered write errors
  // show up here.
  for (size_t i = 0; i < count; ++i) {
    if (std::fwrite(buffer, size, 1, m_stream) != 1) return false;
  }
  return std::fflush(m_stream) == 0;
}

int64_t CCatalogueFile::Tell() const {
  if (m_stream == nullptr) return -1;
  off_t pos = ftello(m_stream);
  if (pos < 0) return -1;
  return static_cast<int64_t>(pos) - m_base;
}

int64_t CCatalogueFile::Size() {
  if (m_stream == nullptr) return -1;
  // Saves the position, measures from the physical end (Tell subtracts the base), then returns;
  // with base 100 and a 1000-byte file the size is 900.
  int64_t remembered = Tell();
  if (!Seek(0, 2)) return -1;
  int64_t size = Tell();
  Seek(remembered, 1);
  return size;
}

bool CCatalogueFile::Flush() { return m_stream != nullptr && std::fflush(m_stream) == 0; }

void CCatalogueFile::ClearError() {
  if (m_stream != nullptr) std::clearerr(m_stream);
}

bool CCatalogueFile::ReadU16(uint16_t* v) {
  uint8_t b[2];
  if (!Read(b, 1, 2)) return false;
  *v = qv::LoadLe16(b);
  return true;
}

bool CCatalogueFile::ReadU32(uint32_t* v) {
  uint8_t b[4];
  if (!Read(b, 1, 4)) return false;
  *v = qv::LoadLe32(b);
  return true;
}

bool CCatalogueFile::ReadU64(uint64_t* v) {
  uint8_t b[8];
  if (!Read(b, 1, 8)) return false;
  *v = qv::LoadLe64(b);
  return true;
}

bool CCatalogueFile::ReadCounted(std::string* text) {
  uint16_t length = 0;
  if (!ReadU16(&length)) {
    text->clear();
    return false;
  }
  // Resizing first gives data() room for up to 65535 bytes.
  text->resize(length);
  if (length != 0 && !Read(text->data(), 1, length)) {
    text->clear();
    return false;
  }
  return true;
}

// Writes one chunk at the target's current position; on failure asks `retry`
// whether to rewind to where the chunk began and write it again.
static bool WriteChunk(CCatalogueFile& target, const uint8_t* data, size_t size,
                       const RetryCallback& retry) {
  for (;;) {
    // Recorded before each attempt so a retry rewinds to the chunk's start; ClearError comes first
    // because the stream's error flag stays set after the failure.
    int64_t start = target.Tell();
    if (target.Write(data, size, 1)) return true;
    if (!retry || !retry()) return false;
    target.ClearError();
    if (!target.Seek(start, 1)) return false;
  }
}

bool CopyRange(CCatalogueFile& source, int64_t from, int64_t to, CCatalogueFile& target,
               const RetryCallback& retry, const ProgressCallback& progress) {
  if (to < from) return false;
  if (!source.Seek(from, 1)) return false;
  // The seek above runs even for an empty range, so a bad `from` still fails.
  if (from == to) return true;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCopyChunk]);
  const uint64_t total = static_cast<uint64_t>(to - from);
  uint64_t done = 0;
  while (done < total) {
    // For 70000 bytes the chunks are 32768, 32768 and 4464, with progress reported after each.
    size_t chunk = total - done < kCopyChunk ? static_cast<size_t>(total - done) : kCopyChunk;
    if (!source.Read(buffer.get(), 1, chunk)) return false;
    if (!WriteChunk(target, buffer.get(), chunk, retry)) return false;
    done += chunk;
    if (progress) progress(done, total);
  }
  return true;
}

bool CopyWholeFile(const std::string& sourcePath, const std::string& targetPath,
                   const RetryCallback& retry, const ProgressCallback& progress) {
  CCatalogueFile source;
  CCatalogueFile target;
  if (!source.Open(sourcePath, 4)) return false;
  if (!target.Open(targetPath, 2)) return false;
  // Both files are fresh objects with base 0, so this is the whole physical length.
  int64_t size = source.Size();
  if (size < 0) return false;
  return CopyRange(source, 0, size, target, retry, progress);
}

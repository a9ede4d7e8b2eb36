// CCatalogueFile: every byte read from a catalogue, and every copy written, passes
// through this accessor. It wraps a buffered stdio stream and adds a base offset:
// positions stored in a catalogue are relative to its first byte, which is not the
// first byte of the file in a self-viewing copy (program + catalogue + trailer).
//
// Open modes: 1 "wb+", 2 "wb", 3 "rb+", 4 "rb", 5 "ab"; any other fails.
// Seek origins: 0 relative to the current position, 1 from base (catalogue start),
// 2 relative to the physical end (base not applied).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class CCatalogueFile {
 public:
  CCatalogueFile() = default;
  ~CCatalogueFile() { Close(); }
  CCatalogueFile(const CCatalogueFile&) = delete;
  CCatalogueFile& operator=(const CCatalogueFile&) = delete;

  // Closes what is open, opens `path` with the mode's stdio string and seeks to
  // catalogue position 0. The base is kept.
  bool Open(const std::string& path, int mode);
  // The stdio close result, or 0 when nothing was open.
  int Close();
  bool IsOpen() const { return m_stream != nullptr; }

  bool Seek(int64_t offset, int origin);
  // True only when all `count` items of `size` bytes were read.
  bool Read(void* buffer, size_t size, size_t count);
  // Writes the buffer `count` times, then flushes; false at the first failure.
  bool Write(const void* buffer, size_t size, size_t count);
  // Physical position minus base.
  int64_t Tell() const;
  // Length from the base to the physical end (a self-viewing trailer included).
  int64_t Size();
  bool Flush();
  // Clears the stream's error and end-of-file state (after a failed write).
  void ClearError();

  int32_t Base() const { return m_base; }
  void SetBase(int32_t base) { m_base = base; }
  FILE* Stream() const { return m_stream; }

  // Little-endian helpers; false on a short read.
  bool ReadU8(uint8_t* v) { return Read(v, 1, 1); }
  bool ReadU16(uint16_t* v);
  bool ReadU32(uint32_t* v);
  bool ReadU64(uint64_t* v);
  // A counted string: a 16-bit length n, then n ANSI bytes (no terminator; zero bytes
  // are kept). Length 0 is the empty string. A failed read leaves `text` empty.
  bool ReadCounted(std::string* text);

 private:
  FILE* m_stream = nullptr;
  int32_t m_base = 0;
};

// Asked when a write fails; true to try the same chunk again.
using RetryCallback = std::function<bool()>;
// Called after each chunk with (bytes done, bytes total).
using ProgressCallback = std::function<void(uint64_t done, uint64_t total)>;

// Copies [from, to) of `source` (catalogue positions) to the current position of
// `target`, in chunks of at most 32768 bytes. Fails at once when to < from.
bool CopyRange(CCatalogueFile& source, int64_t from, int64_t to, CCatalogueFile& target,
               const RetryCallback& retry = {}, const ProgressCallback& progress = {});
// Opens source (mode 4) and target (mode 2) and copies [0, Size()) of the source.
bool CopyWholeFile(const std::string& sourcePath, const std::string& targetPath,
                   const RetryCallback& retry = {}, const ProgressCallback& progress = {});

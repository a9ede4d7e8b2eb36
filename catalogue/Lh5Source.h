// CLh5Source: one compressed chunk as an lh5 stream (the LHA archiver's -lh5- method:
// LZSS with an 8 KB dictionary and static Huffman blocks), decoded by liblhasa.
//
// The stream reads at most `packed` bytes from the catalogue's current position (or
// from memory); past them it sees a few zero bytes (room for the decoder's look-ahead)
// and then the end of input, so a damaged chunk ends early instead of reading its
// neighbours.
// The decoder keeps its own dictionary, so output may be taken in pieces of any size.
#pragma once

#include <cstddef>
#include <cstdint>

class CCatalogueFile;
struct _LHADecoder;

class CLh5Source {
 public:
  CLh5Source() = default;
  ~CLh5Source();
  CLh5Source(const CLh5Source&) = delete;
  CLh5Source& operator=(const CLh5Source&) = delete;

  // Starts a fresh stream at the file's current position. False when the decoder
  // cannot be created.
  bool Start(CCatalogueFile& file, uint32_t packed, uint32_t unpacked);
  // The same over `packed` bytes at `data`, which must outlive the reads.
  bool Start(const uint8_t* data, uint32_t packed, uint32_t unpacked);
  // Decodes up to `size` bytes; fewer only at the end of the output or of the input.
  size_t Read(uint8_t* buffer, size_t size);

 private:
  bool Begin(uint32_t packed, uint32_t unpacked);
  static size_t Fill(void* buffer, size_t size, void* self);

  static constexpr uint32_t kZeroPadding = 16;

  _LHADecoder* m_decoder = nullptr;
  CCatalogueFile* m_file = nullptr;
  const uint8_t* m_memory = nullptr;
  uint32_t m_packedLeft = 0;
  uint32_t m_paddingLeft = 0;
};

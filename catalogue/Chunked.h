// Chunked storage: stored file contents and description texts. A region [from, to)
// of catalogue positions is a run of chunks that fills it exactly:
//
// OFFSET | WIDTH | FIELD       | MEANING
// -------+-------+-------------+------------------------------------------------
//      0 |     4 | compressed  | nonzero: the data is an lh5 stream
//      4 |     4 | reserved    | not interpreted
//      8 |     4 | unpacked    | bytes the chunk yields
//     12 |     4 | packed      | bytes of lh5 data (only when compressed)
//     16 |     … | data        | unpacked bytes (stored) or packed bytes (lh5)
//
// Each compressed chunk is an independent lh5 stream. Decoding moves data in pieces
// of at most kChunkPiece bytes through one buffer, so memory does not grow with the
// size of the contents. A chunk that would run past the end of its region, or a
// region end before its start, makes the decode fail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalogue/CCatalogueFile.h"

constexpr size_t kChunkPiece = 8192;
constexpr uint32_t kChunkHeaderSize = 16;

struct ChunkHeader {
  static constexpr size_t kCompressed = 0;
  static constexpr size_t kReserved = 4;
  static constexpr size_t kUnpacked = 8;
  static constexpr size_t kPacked = 12;

  uint32_t compressed = 0;
  uint32_t reserved = 0;
  uint32_t unpacked = 0;
  uint32_t packed = 0;

  // Bytes of data that follow the header.
  uint32_t DataLength() const { return compressed ? packed : unpacked; }
};

// Reads one chunk header at the current position.
bool ReadChunkHeader(CCatalogueFile& file, ChunkHeader* header);

// Writes the decoded bytes of [from, to) of `source` to the current position of
// `target`. A compressed chunk must yield exactly its unpacked length. When a write
// fails and `retry` answers true, the piece is written again at the same place.
bool CopyChunked(CCatalogueFile& source, int64_t from, int64_t to, CCatalogueFile& target,
                 const RetryCallback& retry = {});

// Decodes at most `limit` bytes of [from, to) into `buffer` (dictionaries carry across
// pieces, so chunks of any length decode correctly). Stops with success once `limit`
// bytes are there; `produced` (optional) receives the count written.
bool ReadChunked(CCatalogueFile& source, int64_t from, int64_t to, size_t limit, uint8_t* buffer,
                 size_t* produced = nullptr);

// Called with each decoded piece; false ends the scan (with success).
using ChunkScanCallback = bool (*)(size_t length, const uint8_t* buffer, void* context);

// Decodes [from, to) piece by piece into `buffer` (kChunkPiece bytes) and hands each
// piece to `callback`. A compressed chunk that ends early is not an error here.
bool ScanChunked(CCatalogueFile& source, int64_t from, int64_t to, uint8_t* buffer,
                 ChunkScanCallback callback, void* context);

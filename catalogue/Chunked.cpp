/*
 * Decodes a catalogue region stored as a run of chunks, each a header followed by raw or
 * lh5-packed data, and passes the unpacked bytes to a sink. DecodeRegion checks that each chunk
 * fits the region, and DecodeChunk feeds pieces of at most kChunkPiece bytes. The three entry
 * points choose the sink: a target file with retry, a memory buffer with a limit, or a callback
 * that may end the scan. Only the scan accepts a short lh5 chunk.
 */
#include "catalogue/Chunked.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "catalogue/Lh5Source.h"
#include "platform/LeBytes.h"

namespace {

// One place where every refusal of damaged chunk data passes.
bool ChunkError() { return false; }

// What a decode does with each piece; false fails the decode, `stop` ends it early
// with success.
class IPieceSink {
 public:
  virtual ~IPieceSink() = default;
  virtual bool Put(const uint8_t* data, size_t length, bool* stop) = 0;
  // The largest piece wanted next (the rest of a limit); 0 ends the decode.
  virtual size_t Room() const { return kChunkPiece; }
};

// Decodes one chunk whose header is read; the file stands at its data.
bool DecodeChunk(CCatalogueFile& source, const ChunkHeader& header, uint8_t* buffer,
                 IPieceSink& sink, bool exactCount, bool* stop) {
  uint32_t left = header.unpacked;
  if (!header.compressed) {
    while (left > 0 && !*stop) {
      // A piece is capped by the bytes left in the chunk, the buffer size and the sink's room. A
      // room of 0 ends the chunk without error.
      size_t piece = std::min<size_t>({left, kChunkPiece, sink.Room()});
      if (piece == 0) return true;
      if (!source.Read(buffer, piece, 1)) return ChunkError();
      if (!sink.Put(buffer, piece, stop)) return false;
      left -= uint32_t(piece);
    }
    return true;
  }
  CLh5Source lh5;
  if (!lh5.Start(source, header.packed, header.unpacked)) return false;
  while (left > 0 && !*stop) {
    size_t piece = std::min<size_t>({left, kChunkPiece, sink.Room()});
    if (piece == 0) return true;
    size_t got = lh5.Read(buffer, piece);
    if (got > 0 && !sink.Put(buffer, got, stop)) return false;
    left -= uint32_t(got);
    // A short read from the decoder ends the chunk, and with exactCount the shortfall then fails
    // the decode.
    if (got < piece) break;
  }
  return left == 0 || *stop || !exactCount ? true : ChunkError();
}

// The region walk shared by the three decoders.
bool DecodeRegion(CCatalogueFile& source, int64_t from, int64_t to, uint8_t* buffer,
                  IPieceSink& sink, bool exactCount) {
  if (to < from) return ChunkError();
  if (!source.Seek(from, 1)) return false;
  int64_t pos = from;
  bool stop = false;
  while (pos < to && !stop) {
    int64_t rest = to - pos;
    ChunkHeader header;
    if (rest < kChunkHeaderSize || !ReadChunkHeader(source, &header)) return ChunkError();
    // Refuses a chunk whose data would run past `to` before any of it is decoded.
    if (header.DataLength() > rest - kChunkHeaderSize) return ChunkError();
    if (!DecodeChunk(source, header, buffer, sink, exactCount, &stop)) return false;
    pos += kChunkHeaderSize + header.DataLength();
    // The lh5 decoder may stop short of its data or read ahead of it.
    if (!stop && header.compressed && !source.Seek(pos, 1)) return false;
  }
  return true;
}

class CFileSink : public IPieceSink {
 public:
  CFileSink(CCatalogueFile& target, const RetryCallback& retry) : m_target(target), m_retry(retry) {}
  bool Put(const uint8_t* data, size_t length, bool*) override {
    int64_t at = m_target.Tell();
    // A failed write asks the retry callback, clears the error and seeks back to where the piece
    // began, so the whole piece is written again. With no callback, or when the callback declines,
    // the copy fails.
    while (!m_target.Write(data, length, 1)) {
      if (!m_retry || !m_retry()) return false;
      m_target.ClearError();
      if (!m_target.Seek(at, 1)) return false;
    }
    return true;
  }

 private:
  CCatalogueFile& m_target;
  // Held by reference, so the callback must outlive the sink, as it does inside CopyChunked.
  const RetryCallback& m_retry;
};

class CMemorySink : public IPieceSink {
 public:
  CMemorySink(uint8_t* out, size_t limit) : m_out(out), m_limit(limit) {}
  bool Put(const uint8_t* data, size_t length, bool* stop) override {
    memcpy(m_out + m_done, data, length);
    m_done += length;
    // Room() is the rest of the limit, so pieces never pass it. With a limit of 100, once 100
    // bytes have arrived stop is set and the region walk ends.
    if (m_done == m_limit) *stop = true;
    return true;
  }
  size_t Room() const override { return m_limit - m_done; }
  size_t Done() const { return m_done; }

 private:
  uint8_t* m_out;
  size_t m_limit;
  size_t m_done = 0;
};

class CCallbackSink : public IPieceSink {
 public:
  CCallbackSink(ChunkScanCallback callback, void* context)
      : m_callback(callback), m_context(context) {}
  bool Put(const uint8_t* data, size_t length, bool* stop) override {
    // A callback returning false ends the scan as a success, not a failure.
    if (m_callback && !m_callback(length, data, m_context)) *stop = true;
    return true;
  }

 private:
  ChunkScanCallback m_callback;
  void* m_context;
};

}  // namespace

bool ReadChunkHeader(CCatalogueFile& file, ChunkHeader* header) {
  uint8_t raw[kChunkHeaderSize];
  if (!file.Read(raw, sizeof raw, 1)) return false;
  header->compressed = qv::LoadLe32(raw + ChunkHeader::kCompressed);
  header->reserved = qv::LoadLe32(raw + ChunkHeader::kReserved);
  header->unpacked = qv::LoadLe32(raw + ChunkHeader::kUnpacked);
  header->packed = qv::LoadLe32(raw + ChunkHeader::kPacked);
  return true;
}

bool CopyChunked(CCatalogueFile& source, int64_t from, int64_t to, CCatalogueFile& target,
                 const RetryCallback& retry) {
  std::vector<uint8_t> buffer(kChunkPiece);
  CFileSink sink(target, retry);
  return DecodeRegion(source, from, to, buffer.data(), sink, true);
}

bool ReadChunked(CCatalogueFile& source, int64_t from, int64_t to, size_t limit, uint8_t* buffer,
                 size_t* produced) {
  if (produced) *produced = 0;
  if (!buffer && limit > 0) return false;
  std::vector<uint8_t> piece(kChunkPiece);
  CMemorySink sink(buffer, limit);
  // A limit of 0 decodes nothing and only checks that the region is not reversed.
  bool ok = limit == 0 ? (to >= from) : DecodeRegion(source, from, to, piece.data(), sink, true);
  if (produced) *produced = sink.Done();
  return ok;
}

bool ScanChunked(CCatalogueFile& source, int64_t from, int64_t to, uint8_t* buffer,
                 ChunkScanCallback callback, void* context) {
  if (!buffer) return false;
  CCallbackSink sink(callback, context);
  // exactCount is false here, so an lh5 chunk that yields fewer bytes than its header states is
  // accepted.
  return DecodeRegion(source, from, to, buffer, sink, false);
}

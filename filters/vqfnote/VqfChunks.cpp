#include "filters/vqfnote/VqfChunks.h"

#include <cstring>

#include "filters/common/FilterFile.h"
#include <vector>

namespace qv::vqf {

const std::array<VqfRow, kVqfRowCount> kVqfRows = {{
    {"NAME", 13}, {"AUTH", 12}, {"ALBM", 17}, {"TRAC", 18}, {"YEAR", 16},
    {"COMT", 15}, {"(c) ", 8},  {"FILE", 29}, {"LYRC", 0},  {"WORD", 0},
    {"MUSC", 0},  {"ARNG", 0},  {"PROD", 0},  {"REMX", 0},  {"CDCT", 0},
    {"SING", 0},  {"LABL", 0},  {"NOTE", 0},  {"PRSN", 0},  {"BAND", 0},
}};

namespace {

using qv::filter::LoadBe32;

constexpr size_t kHeaderSize = 8;

// Reads at any position through a window of the file, so that the byte-by-byte scan
// does not seek and read for every position.
class CWindow {
 public:
  explicit CWindow(FILE* f) : m_file(f), m_buffer(kWindowSize) {}

  bool Read(uint64_t pos, uint8_t* out, size_t n) {
    if (pos < m_start || pos - m_start > m_length || n > m_length - (pos - m_start)) {
      if (n > kWindowSize || !Fill(pos)) return false;
      if (n > m_length) return false;
    }
    std::memcpy(out, m_buffer.data() + (pos - m_start), n);
    return true;
  }

 private:
  static constexpr size_t kWindowSize = 64 * 1024;

  bool Fill(uint64_t pos) {
    if (std::fseek(m_file, long(pos), SEEK_SET) != 0) return false;
    m_start = pos;
    m_length = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    return true;
  }

  FILE* m_file;
  std::vector<uint8_t> m_buffer;
  uint64_t m_start = 0;
  size_t m_length = 0;
};

}  // namespace

bool ReadVqfChunks(FILE* f, VqfTexts* out) {
  *out = VqfTexts{};
  CWindow window(f);
  uint8_t magic[4];
  if (!window.Read(0, magic, 4) || std::memcmp(magic, "TWIN", 4) != 0) return false;
  std::vector<uint8_t> text(kMaxTextChunk);
  bool anyRead = false;
  uint64_t pos = 4;
  uint8_t header[kHeaderSize];
  // Every round moves on by at least one byte; the end of the file ends the loop.
  while (window.Read(pos, header, kHeaderSize) && std::memcmp(header, "DATA", 4) != 0) {
    if (!anyRead && pos > kGiveUpOffset) return false;
    uint64_t next = pos + 1;
    for (size_t row = 0; row < kVqfRowCount; ++row) {
      if (std::memcmp(header, kVqfRows[row].id, 4) != 0) continue;
      uint32_t size = LoadBe32(header + 4);
      if (size > kMaxTextChunk) break;
      if (!window.Read(pos + kHeaderSize, text.data(), size)) return false;
      size_t n = 0;
      while (n < size && text[n] != 0) ++n;
      out->texts[row].assign(reinterpret_cast<const char*>(text.data()), n);
      anyRead = true;
      next = pos + kHeaderSize + size;
    }
    pos = next;
  }
  // A file without any known chunk has nothing to describe, however the scan ended.
  return anyRead;
}

}  // namespace qv::vqf

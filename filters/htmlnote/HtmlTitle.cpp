#include "filters/htmlnote/HtmlTitle.h"

#include <memory>

#include "filters/common/FilterFile.h"
#include "platform/CodePage.h"

namespace qv::filter {
namespace {

constexpr size_t kChunkSize = 16383;
constexpr size_t kMaxTagName = 64;  // longer names are no names this reader looks for
constexpr int kEnd = -1;

// One character at a time from a file read in chunks of at most 16383 bytes; never
// reads past the size it was told.
class CHtmlReader {
 public:
  CHtmlReader(FILE* file, uint64_t size) : m_file(file), m_left(size) {}

  int Next() {
    if (m_pos == m_filled && !Fill()) return kEnd;
    return m_buffer[m_pos++];
  }

  // Takes characters up to one of `stops` (consumed and returned) or the end (kEnd).
  // Into `text` (when given, up to `cap` bytes): a CR or LF becomes one blank after
  // other characters (dropped at the start and after a blank), other characters
  // below 32 are not stored.
  int ReadUntil(const char* stops, std::string* text, size_t cap) {
    for (;;) {
      int c = Next();
      if (c == kEnd) return kEnd;
      for (const char* s = stops; *s; ++s) {
        if (c == uint8_t(*s)) return c;
      }
      if (!text || text->size() >= cap) continue;
      if (c == '\r' || c == '\n') {
        if (!text->empty() && text->back() != ' ') text->push_back(' ');
      } else if (c >= 32) {
        text->push_back(char(c));
      }
    }
  }

 private:
  bool Fill() {
    size_t want = m_left < kChunkSize ? size_t(m_left) : kChunkSize;
    if (want == 0) return false;
    size_t got = std::fread(m_buffer, 1, want, m_file);
    if (got == 0) return false;
    m_left -= got;
    m_pos = 0;
    m_filled = got;
    return true;
  }

  FILE* m_file;
  uint64_t m_left;
  uint8_t m_buffer[kChunkSize];
  size_t m_pos = 0;
  size_t m_filled = 0;
};

bool IsTag(const std::string& name, const char* wanted) { return FoldAsciiString(name) == wanted; }

// The next tag's name; false at the end of the file. `last` is the stop character
// the previous read consumed.
bool NextTag(CHtmlReader& reader, int& last, std::string& name) {
  if (last != '<' && reader.ReadUntil("<", nullptr, 0) == kEnd) return false;
  name.clear();
  last = reader.ReadUntil(" >", &name, kMaxTagName);
  if (last == ' ') last = reader.ReadUntil(">", nullptr, 0);
  return last != kEnd;
}

}  // namespace

std::optional<std::string> FindHtmlTitle(FILE* file) {
  std::optional<uint64_t> size = FileSize(file);
  if (!size) return std::nullopt;
  auto reader = std::make_unique<CHtmlReader>(file, *size);
  std::string name;
  int last = 0;
  while (NextTag(*reader, last, name)) {
    if (!IsTag(name, "title")) {
      last = reader->ReadUntil("<", nullptr, 0);
      if (last == kEnd) return std::nullopt;
      continue;
    }
    // Text pieces around inner tags are joined up to the closing tag.
    std::string title;
    for (;;) {
      if (reader->ReadUntil("<", &title, kMaxTitle) == kEnd) return std::nullopt;
      name.clear();
      if (reader->ReadUntil(">", &name, kMaxTagName) == kEnd) return std::nullopt;
      if (IsTag(name, "/title")) return title;
    }
  }
  return std::nullopt;
}

}  // namespace qv::filter

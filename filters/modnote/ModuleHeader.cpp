/*
 * Recognises a tracker module from the first bytes of a file and fills a ModuleInfo with its title
 * and counts. ReadModuleHeader wraps the bytes in a bounds-checked CHead and tries six format
 * readers in a fixed order, each writing into its own fresh ModuleInfo. The result of the first
 * reader that returns true is moved out. Each reader checks its signature first and then chains
 * its field reads with &&, so the first field that would run past the end stops the remaining
 * reads while earlier fields keep their values.
 */
#include "filters/modnote/ModuleHeader.h"

#include <algorithm>
#include <cstring>

namespace qv::mod {
namespace {

constexpr size_t kMaxTitle = 127;

// The bytes of the file that a reader may look at; reads past the end fail.
class CHead {
 public:
  explicit CHead(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  // Checking at <= size first lets n <= size - at stand in for at + n <= size without any chance
  // of overflow; for example, size 112, at 110 and n 4 fail.
  bool Has(size_t at, size_t n) const { return at <= m_bytes.size() && n <= m_bytes.size() - at; }
  bool Equals(size_t at, const char* text) const {
    size_t n = std::strlen(text);
    return Has(at, n) && std::memcmp(m_bytes.data() + at, text, n) == 0;
  }
  bool ByteIs(size_t at, uint8_t value) const { return Has(at, 1) && m_bytes[at] == value; }
  // Up to `keep` characters of the `width`-byte field at `at`, ending at a NUL.
  bool Text(size_t at, size_t width, size_t keep, std::string* out) const {
    if (!Has(at, width)) return false;
    // Counts characters up to `keep` or the first NUL, so a 28-byte S3M field kept at 27 loses its
    // last byte even when no NUL comes before it.
    size_t n = 0;
    while (n < keep && m_bytes[at + n] != 0) ++n;
    out->assign(reinterpret_cast<const char*>(m_bytes.data() + at), n);
    return true;
  }
  bool U16(size_t at, uint16_t* out) const {
    if (!Has(at, 2)) return false;
    *out = uint16_t(m_bytes[at] | m_bytes[at + 1] << 8);
    return true;
  }
  // Reads one byte into a 16-bit value so that the single-byte counts of STM, 669 and MTM fill the
  // same uint16_t fields.
  bool U8(size_t at, uint16_t* out) const {
    if (!Has(at, 1)) return false;
    *out = m_bytes[at];
    return true;
  }
  std::span<const uint8_t> Bytes() const { return m_bytes; }

 private:
  std::span<const uint8_t> m_bytes;
};

void TrimTrailingBlanks(std::string* s) {
  while (!s->empty() && s->back() == ' ') s->pop_back();
}

bool ReadIt(const CHead& h, ModuleInfo* m) {
  if (!h.Equals(0, "IMPM")) return false;
  (void)(h.Text(4, 26, 26, &m->title) && h.U16(38, &m->patterns) && h.U16(36, &m->samples) &&
         h.U16(34, &m->instruments));
  return true;
}

bool ReadXm(const CHead& h, ModuleInfo* m) {
  if (!h.Equals(0, "Extended Module: ") || !h.ByteIs(37, 0x1A)) return false;
  if (h.Text(17, 20, 20, &m->title)) TrimTrailingBlanks(&m->title);
  (void)(h.U16(70, &m->patterns) && h.U16(72, &m->instruments));
  return true;
}

// S3M and STM share the 0x1A at byte 28; byte 29 tells them apart.
bool ReadS3mOrStm(const CHead& h, ModuleInfo* m) {
  // Byte 29 must exist before it is tested; otherwise a 29-byte file with 0x1A at byte 28 would
  // fall into the STM branch.
  if (!h.ByteIs(28, 0x1A) || !h.Has(29, 1)) return false;
  if (h.ByteIs(29, 16)) {
    if (!h.Equals(44, "SCRM")) return false;
    (void)(h.Text(0, 28, 27, &m->title) && h.U16(36, &m->patterns) && h.U16(34, &m->samples));
    return true;
  }
  (void)(h.Text(0, 20, 19, &m->title) && h.U8(33, &m->patterns));
  return true;
}

bool Read669(const CHead& h, ModuleInfo* m) {
  if (!h.Equals(0, "if") && !h.Equals(0, "JN")) return false;
  constexpr size_t kMessageAt = 2, kMessageSize = 108;
  // A header too short for the whole message is still recognised as 669, with an empty title and
  // zero counts.
  if (!h.Has(kMessageAt, kMessageSize)) return true;
  // Leading blanks and NULs are skipped so the title starts at its first visible byte; Text then
  // stops at the next NUL or after 127 characters.
  size_t start = kMessageAt, end = kMessageAt + kMessageSize;
  auto bytes = h.Bytes();
  while (start < end && (bytes[start] == ' ' || bytes[start] == 0)) ++start;
  (void)(h.Text(start, end - start, std::min(end - start, kMaxTitle), &m->title));
  TrimTrailingBlanks(&m->title);
  (void)(h.U8(111, &m->patterns) && h.U8(110, &m->samples));
  return true;
}

bool ReadMtm(const CHead& h, ModuleInfo* m) {
  if (!h.Equals(0, "MTM")) return false;
  (void)(h.Text(4, 20, 19, &m->title) && h.U8(26, &m->patterns) && h.U8(30, &m->samples));
  return true;
}

bool ReadMod(const CHead& h, ModuleInfo* m) {
  // MOD has no signature, so its title field serves as one: byte 19 must be NUL and bytes 0 to 18
  // printable ASCII, which a title of spaces also satisfies.
  if (!h.Has(0, 20) || h.Bytes()[19] != 0) return false;
  for (size_t i = 0; i < 19; ++i) {
    uint8_t c = h.Bytes()[i];
    if (c < 32 || c > 126) return false;
  }
  return h.Text(0, 20, 20, &m->title);
}

}  // namespace

bool ReadModuleHeader(std::span<const uint8_t> head, ModuleInfo* info) {
  *info = ModuleInfo{};
  CHead h(head);
  using Reader = bool (*)(const CHead&, ModuleInfo*);
  // Order matters: MOD accepts almost any printable start, so it is tried last, and the string
  // signatures of IT and XM come before the weaker byte test for S3M and STM.
  for (Reader reader : {ReadIt, ReadXm, ReadS3mOrStm, Read669, ReadMtm, ReadMod}) {
    // A fresh ModuleInfo per attempt means a rejected reader leaves no partial fields in `info`.
    ModuleInfo attempt;
    if (reader(h, &attempt)) {
      *info = std::move(attempt);
      return true;
    }
  }
  return false;
}

}  // namespace qv::mod

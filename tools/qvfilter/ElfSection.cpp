/*
 * Reads the bytes of one named section from a 64-bit little-endian ELF file using stdio. It checks
 * the header, reads the section-name table located by e_shstrndx, then scans the section headers
 * in index order and returns the first section whose name matches. Every read goes through ReadAt,
 * which refuses any range past the file's size. Any failure gives nullopt.
 */
#include "tools/qvfilter/ElfSection.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace qv {
namespace {

// ELF64 header fields used:  OFFSET | WIDTH | FIELD
//                            0      | 4     | "\x7f" "ELF"
//                            4      | 1     | class (2: 64-bit)
//                            5      | 1     | data (1: little-endian)
//                            0x28   | 8     | e_shoff: section header table
//                            0x3A   | 2     | e_shentsize (>= 64)
//                            0x3C   | 2     | e_shnum
//                            0x3E   | 2     | e_shstrndx: section of the section names
// Section header:            0x00   | 4     | sh_name (offset into the names)
//                            0x18   | 8     | sh_offset
//                            0x20   | 8     | sh_size
constexpr size_t kHeaderSize = 64;
// Only the first 64 bytes of each section header are read; a larger e_shentsize is used only as
// the stride between headers.
constexpr size_t kSectionHeaderSize = 64;
// Caps the name table at 1 MiB so a corrupt size cannot force a huge allocation.
constexpr size_t kMaxNamesSize = 1 << 20;

struct Closer {
  void operator()(FILE* f) const { std::fclose(f); }
};

// Builds the value from the highest byte down, so the bytes {0x34, 0x12} with n = 2 give 0x1234.
uint64_t Le(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool ReadAt(FILE* f, uint64_t size, uint64_t offset, void* out, size_t n) {
  // Compares n with size - offset instead of adding, so offset + n cannot wrap around.
  if (offset > size || n > size - offset) return false;
  return std::fseek(f, long(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

struct Section {
  uint32_t name = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
};

}  // namespace

std::optional<std::string> ReadElfSection(const std::string& path, const std::string& name,
                                          size_t maxBytes) {
  std::unique_ptr<FILE, Closer> f(std::fopen(path.c_str(), "rb"));
  if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return std::nullopt;
  long end = std::ftell(f.get());
  if (end < 0) return std::nullopt;
  const uint64_t size = uint64_t(end);
  uint8_t h[kHeaderSize];
  if (!ReadAt(f.get(), size, 0, h, sizeof h)) return std::nullopt;
  if (std::memcmp(h, "\x7f" "ELF", 4) != 0 || h[4] != 2 || h[5] != 1) return std::nullopt;
  const uint64_t shoff = Le(h + 0x28, 8);
  const uint64_t entsize = Le(h + 0x3A, 2), count = Le(h + 0x3C, 2), namesIndex = Le(h + 0x3E, 2);
  // An entry size below 64 or a name-table index outside the table fails at once.
  if (entsize < kSectionHeaderSize || namesIndex >= count) return std::nullopt;
  auto section = [&](uint64_t i) -> std::optional<Section> {
    uint8_t s[kSectionHeaderSize];
    if (!ReadAt(f.get(), size, shoff + i * entsize, s, sizeof s)) return std::nullopt;
    return Section{uint32_t(Le(s, 4)), Le(s + 0x18, 8), Le(s + 0x20, 8)};
  };
  std::optional<Section> names = section(namesIndex);
  if (!names || names->size > kMaxNamesSize) return std::nullopt;
  // One extra zero byte ensures that a name at the very end of an unterminated table still ends.
  std::vector<char> table(size_t(names->size) + 1, '\0');
  if (!ReadAt(f.get(), size, names->offset, table.data(), size_t(names->size))) {
    return std::nullopt;
  }
  for (uint64_t i = 0; i < count; ++i) {
    std::optional<Section> s = section(i);
    // An unreadable header or a name offset outside the table skips that section rather than
    // failing the search.
    if (!s || s->name >= names->size) continue;
    // Compares up to the name's terminating zero, so "abc" does not match a section named "abcd".
    if (name != &table[s->name]) continue;
    // A matching section larger than maxBytes ends the search with nullopt; later sections with
    // the same name are not tried.
    if (s->size > maxBytes) return std::nullopt;
    std::string bytes(size_t(s->size), '\0');
    if (!ReadAt(f.get(), size, s->offset, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
  }
  return std::nullopt;
}

}  // namespace qv

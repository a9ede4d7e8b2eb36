// CIniFile: initialisation files read and written with the conventions of the
// system's private profile functions.
//
//   [section]            section and key names compare without regard to case
//   key=value            blanks around the key and the value are dropped; one pair
//                        of matching quotes ('...' or "...") around a value is removed
//   lines without "=", before the first section, or past a NUL byte: ignored
//   integers             "%ld" text; reading takes an optional sign and the leading
//                        digits (anything else reads as 0) as a 32-bit pattern: a
//                        value of 2^31 or more written as a negative number reads back
//                        as the same 32 bits; numbers beyond 32 bits saturate
//
// When a name occurs twice, the first section and the first key win. The file is
// always written whole (CR LF line ends), through a temporary file that replaces the
// old one, so a failed write leaves the previous file intact. Values that would not
// read back unchanged (blanks at either end, matching quotes around them) are written
// in quotes; CR, LF and NUL inside a value are written as blanks, so no value can
// start a new line or section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

class CIniFile {
 public:
  // Files larger than this are refused rather than read.
  static constexpr size_t kMaxFileBytes = 16u << 20;

  enum class LoadResult { kOk, kMissing, kReadError, kTooLarge };

  // Replaces the contents with the file's; a missing file leaves the object empty.
  LoadResult Load(const std::string& path);
  void Parse(std::string_view bytes);
  // Writes every section in order; false when the file cannot be written.
  bool Save(const std::string& path) const;
  std::string Serialize() const;

  bool HasSection(std::string_view section) const;
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view fallback = {}) const;
  uint32_t GetInt(std::string_view section, std::string_view key, uint32_t fallback = 0) const;

  // Adds the section if needed; replaces the key's value or appends the key.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  void SetInt(std::string_view section, std::string_view key, int32_t value);    // "%ld"
  void SetUInt(std::string_view section, std::string_view key, uint32_t value);  // "%lu"

  void Clear() {
    m_sections.clear();
    m_index.clear();
  }

  // "%ld"-style parse of a profile value into 32 bits (see the layout above).
  static uint32_t ParseInt(std::string_view text);

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> index;  // folded key -> first entry
  };
  const Section* Find(std::string_view section) const;
  Section* Find(std::string_view section);

  std::vector<Section> m_sections;
  std::unordered_map<std::string, size_t> m_index;  // folded name -> first section
};

}  // namespace qv

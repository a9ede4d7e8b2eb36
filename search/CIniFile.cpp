/*
 * Reads, edits and writes INI text, matching section and key names through FoldCodePageString.
 * Sections and entries are kept in vectors in insertion order, each with a map from the folded
 * name to its position, so lookups go through the maps while Serialize writes everything back in
 * order. Parse keeps the first of any repeated section or key. Set appends new names and replaces
 * existing values in place. Load reads the whole file, refusing files over kMaxFileBytes, before
 * parsing; Save writes through a temporary file that is renamed over the target.
 */
#include "search/CIniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/Files.h"

namespace qv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Newline is not blank here, because Parse has already split the text into lines at it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string_view Unquote(std::string_view s) {
  // Only one pair of matching quotes at both ends is removed; "a' with mixed quotes stays as it
  // is.
  if (s.size() >= 2 && IsQuote(s.front()) && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

std::string KeyOf(std::string_view name) { return FoldCodePageString(name); }

}  // namespace

uint32_t CIniFile::ParseInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (IsBlank(text[i]) || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + uint64_t(text[i] - '0');
    // Saturating at 2^32 keeps a long run of digits from wrapping: "99999999999" ends as
    // 0x100000000 and returns 0xFFFFFFFF.
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // saturate, never overflow
  }
  if (negative) {
    // Negative values come back as two's complement: "-1" gives 0xFFFFFFFF, "-2147483648" gives
    // 0x80000000, and anything lower is clamped to 0x80000000.
    if (value > 0x80000000ull) return 0x80000000u;
    return uint32_t(0u - uint32_t(value));
  }
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(value);
}

void CIniFile::Parse(std::string_view bytes) {
  Clear();
  Section* current = nullptr;
  while (!bytes.empty()) {
    const size_t eol = bytes.find('\n');
    std::string_view line = bytes.substr(0, eol);
    bytes.remove_prefix(eol == std::string_view::npos ? bytes.size() : eol + 1);
    // A line ends at its first NUL byte; the '\r' of a CRLF file is trimmed as a blank.
    line = Trim(line.substr(0, line.find('\0')));
    if (line.empty()) continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      const std::string_view name = Trim(
          line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      const auto [it, added] = m_index.emplace(KeyOf(name), m_sections.size());
      if (added) m_sections.push_back(Section{std::string(name), {}, {}});
      // A repeated section adds nothing: lookups stop at the first one.
      current = added ? &m_sections.back() : nullptr;
      continue;
    }
    const size_t eq = line.find('=');
    // Lines before any section and lines without '=' are dropped; a comment line that contains '='
    // is stored as a key.
    if (!current || eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    // Only the value is unquoted; a key keeps any quotes it has.
    const std::string_view value = Unquote(Trim(line.substr(eq + 1)));
    if (current->index.emplace(KeyOf(key), current->entries.size()).second)
      current->entries.push_back({std::string(key), std::string(value)});
  }
}

CIniFile::LoadResult CIniFile::Load(const std::string& path) {
  Clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    struct stat st;
    // kMissing is returned only when stat reports ENOENT; any other failure to open is a read
    // error.
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT ? LoadResult::kMissing
                                                             : LoadResult::kReadError;
  }
  std::string bytes;
  char buffer[65536];
  // read() fails on the last partial chunk, so the gcount() test still appends it.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    // The test is written as a subtraction so it cannot overflow, and a file of exactly
    // kMaxFileBytes still loads.
    if (size_t(in.gcount()) > kMaxFileBytes - bytes.size()) return LoadResult::kTooLarge;
    bytes.append(buffer, size_t(in.gcount()));
  }
  if (in.bad()) return LoadResult::kReadError;
  Parse(bytes);
  return LoadResult::kOk;
}

const CIniFile::Section* CIniFile::Find(std::string_view section) const {
  const auto it = m_index.find(KeyOf(section));
  // The returned pointer points into m_sections, so it stays valid only until Set adds a section.
  return it == m_index.end() ? nullptr : &m_sections[it->second];
}

CIniFile::Section* CIniFile::Find(std::string_view section) {
  const auto it = m_index.find(KeyOf(section));
  return it == m_index.end() ? nullptr : &m_sections[it->second];
}

bool CIniFile::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::optional<std::string> CIniFile::Get(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  const auto it = s->index.find(KeyOf(key));
  if (it == s->index.end()) return std::nullopt;
  return s->entries[it->second].value;
}

std::string CIniFile::GetString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  auto value = Get(section, key);
  return value ? std::move(*value) : std::string(fallback);
}

uint32_t CIniFile::GetInt(std::string_view section, std::string_view key, uint32_t fallback) const {
  const auto value = Get(section, key);
  return value ? ParseInt(*value) : fallback;
}

void CIniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = Find(section);
  if (!s) {
    // Find has just failed, so this emplace always adds.
    m_index.emplace(KeyOf(section), m_sections.size());
    m_sections.push_back(Section{std::string(section), {}, {}});
    s = &m_sections.back();
  }
  const auto [it, added] = s->index.emplace(KeyOf(key), s->entries.size());
  if (added)
    s->entries.push_back({std::string(key), std::string(value)});
  else
    s->entries[it->second].value.assign(value);
}

void CIniFile::SetInt(std::string_view section, std::string_view key, int32_t value) {
  Set(section, key, std::to_string(value));
}

void CIniFile::SetUInt(std::string_view section, std::string_view key, uint32_t value) {
  Set(section, key, std::to_string(value));
}

std::string CIniFile::Serialize() const {
  std::string out;
  for (const auto& section : m_sections) {
    // A blank line separates sections, and every line ends in CR LF.
    if (!out.empty()) out += "\r\n";
    out += '[' + section.name + "]\r\n";
    for (const auto& entry : section.entries) {
      std::string value = entry.value;
      // CR, LF and NUL would split or cut the line when it is read back, so they become spaces.
      for (char& c : value)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
      // Quotes are added when blanks at either end would be trimmed, or when the value starts and
      // ends with the same quote; 'x' is written inside double quotes, so Unquote gives 'x' back.
      const bool quote = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                            Unquote(value).size() != value.size());
      out += entry.key + '=' + (quote ? '"' + value + '"' : value) + "\r\n";
    }
  }
  return out;
}

bool CIniFile::Save(const std::string& path) const {
  const std::string data = Serialize();
  std::string temp = path + ".XXXXXX";
  // mkstemp fills in the XXXXXX in place and creates the file beside the target, so the rename
  // stays within one folder.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // fsync runs before the rename so the new contents are on disk when the name switches.
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  // close runs even after a failed write, and a failed close also fails the save.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  // On any failure the temporary file is removed, and the file at path is left as it was.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace qv

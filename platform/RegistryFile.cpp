/*
 * Reads and writes a registry hive as REGEDIT4 text and keeps it in memory as a flat list of keys,
 * each with its own list of values. Parse checks the header line, unescapes each section path,
 * strips the hive's root name from it, and creates that key through CreateKey. It then hands each
 * following line to ParseValueLine for the current key. Serialize runs the reverse path through
 * EscapeKeyPath and SerializeValue. Every lookup normalizes the path and compares its
 * FoldCodePageString form, so keys and value names match regardless of case while keeping their
 * stored spelling.
 */
#include "platform/RegistryFile.h"

#include <algorithm>
#include <cstdio>

#include "platform/CodePage.h"

namespace qv {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr size_t kMaxBinaryValue = 16 * 1024 * 1024;

bool IsPrintable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads two hex digits at s[pos]; -1 when there are none.
int HexByte(std::string_view s, size_t pos) {
  // The pos > size test comes first so that size - pos cannot wrap around as an unsigned value.
  if (pos > s.size() || s.size() - pos < 2) return -1;
  const int hi = HexDigit(s[pos]);
  const int lo = HexDigit(s[pos + 1]);
  return (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
}

void AppendHex(std::string& out, uint8_t b) {
  // Digits are lower case; HexDigit also reads upper case, so hand-edited files still parse.
  static const char kDigits[] = "0123456789abcdef";
  out += kDigits[b >> 4];
  out += kDigits[b & 15];
}

// Backslash and quote get a backslash; bytes below 0x20 or from 0x7F up become \xHH. For example,
// a tab becomes \x09.
std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const uint8_t c = uint8_t(ch);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += ch;
    } else if (IsPrintable(c)) {
      out += ch;
    } else {
      out += "\\x";
      AppendHex(out, c);
    }
  }
  return out + "\"";
}

// Parses a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
std::optional<std::string> UnquoteText(std::string_view s, size_t& pos) {
  if (pos >= s.size() || s[pos] != '"') return std::nullopt;
  std::string out;
  // The loop leaves pos on the escape's last character, and the ++pos of the for step moves past
  // it. For \xHH this is why pos advances by only 2.
  for (++pos; pos < s.size(); ++pos) {
    const char c = s[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= s.size()) return std::nullopt;
    if (s[pos] == '\\' || s[pos] == '"') {
      out += s[pos];
    } else if (s[pos] == 'x') {
      const int b = HexByte(s, pos + 1);
      if (b < 0) return std::nullopt;
      out += char(b);
      pos += 2;
    } else {
      return std::nullopt;
    }
  }
  // Input ended before a closing quote.
  return std::nullopt;
}

// The backslash is printable and passes unchanged, so it stays the path separator. For example,
// "A[1]" becomes "A%5b1%5d".
std::string EscapeKeyPath(std::string_view path) {
  std::string out;
  for (char ch : path) {
    const uint8_t c = uint8_t(ch);
    if (IsPrintable(c) && c != '%' && c != '[' && c != ']') {
      out += ch;
    } else {
      out += '%';
      AppendHex(out, c);
    }
  }
  return out;
}

std::optional<std::string> UnescapeKeyPath(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // A '%' not followed by two hex digits makes the whole path invalid.
    const int b = HexByte(s, i + 1);
    if (b < 0) return std::nullopt;
    out += char(b);
    i += 2;
  }
  return out;
}

std::string ParentOf(std::string_view path) {
  const size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

// The text is comma-separated two-digit bytes with no spaces. An empty list gives zero bytes, as
// in "hex:". A trailing or doubled comma is rejected, and so is a list longer than kMaxBinaryValue
// bytes.
std::optional<std::vector<uint8_t>> ParseHexList(std::string_view s) {
  std::vector<uint8_t> data;
  size_t pos = 0;
  while (pos < s.size()) {
    if (data.size() >= kMaxBinaryValue) return std::nullopt;
    const int b = HexByte(s, pos);
    if (b < 0) return std::nullopt;
    data.push_back(uint8_t(b));
    pos += 2;
    if (pos == s.size()) break;
    if (s[pos] != ',' || pos + 1 == s.size()) return std::nullopt;
    ++pos;
  }
  return data;
}

std::string SerializeValue(const RegValue& v) {
  // The default (unnamed) value is written as @. ParseValueLine rejects "" as a quoted name, so @
  // is the only form that reads back.
  std::string line = v.name.empty() ? std::string("@") : QuoteText(v.name);
  line += '=';
  if (v.type == kRegSz) {
    line += QuoteText(std::string_view(reinterpret_cast<const char*>(v.data.data()),
                                       v.data.size()));
  } else if (v.type == kRegDword) {
    uint32_t d = 0;
    // Assembled little-endian from up to four bytes; missing high bytes count as zero. For
    // example, data {0x2a} gives dword:0000002a.
    for (size_t i = 0; i < 4 && i < v.data.size(); ++i) d |= uint32_t(v.data[i]) << (8 * i);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    line += buf;
  } else {
    // Every type other than kRegSz and kRegDword is written as hex and therefore reads back as
    // kRegBinary.
    line += "hex:";
    for (size_t i = 0; i < v.data.size(); ++i) {
      if (i != 0) line += ',';
      AppendHex(line, v.data[i]);
    }
  }
  return line;
}

}  // namespace

std::string NormalizeRegKey(std::string_view key) {
  std::string out;
  for (char c : key) {
    // Skips a separator at the start or one right after another; the line below drops a trailing
    // one.
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

bool CRegistryHive::ParseValueLine(std::string_view line, Key& key, std::string* error) {
  RegValue v;
  size_t pos = 0;
  // Precondition: line is non-empty. Parse skips empty lines before calling this.
  if (line[0] == '@') {
    pos = 1;
  } else {
    auto name = UnquoteText(line, pos);
    if (!name || name->empty()) {
      *error = "bad value name";
      return false;
    }
    v.name = std::move(*name);
  }
  if (pos >= line.size() || line[pos] != '=') {
    *error = "'=' expected";
    return false;
  }
  const std::string_view rest = line.substr(pos + 1);
  if (!rest.empty() && rest[0] == '"') {
    size_t p = 0;
    auto text = UnquoteText(rest, p);
    // The closing quote must end the line; any text after it is an error.
    if (!text || p != rest.size()) {
      *error = "bad text value";
      return false;
    }
    v.type = kRegSz;
    v.data.assign(text->begin(), text->end());
  } else if (rest.starts_with("dword:")) {
    const std::string_view digits = rest.substr(6);
    uint32_t d = 0;
    // Exactly eight hex digits are required, so at most 0xffffffff can be read and d cannot
    // overflow.
    if (digits.size() != 8) {
      *error = "bad dword value";
      return false;
    }
    for (char c : digits) {
      const int h = HexDigit(c);
      if (h < 0) {
        *error = "bad dword value";
        return false;
      }
      d = d * 16 + uint32_t(h);
    }
    v.type = kRegDword;
    v.data = {uint8_t(d), uint8_t(d >> 8), uint8_t(d >> 16), uint8_t(d >> 24)};
  } else if (rest.starts_with("hex:")) {
    auto data = ParseHexList(rest.substr(4));
    if (!data) {
      *error = "bad hex value";
      return false;
    }
    v.type = kRegBinary;
    v.data = std::move(*data);
  } else {
    *error = "unknown value type";
    return false;
  }
  // A repeated name in the file replaces the earlier value, including the spelling of its name.
  for (RegValue& old : key.values) {
    if (EqualsFolded(old.name, v.name)) {
      old = std::move(v);
      return true;
    }
  }
  key.values.push_back(std::move(v));
  return true;
}

std::optional<CRegistryHive> CRegistryHive::Parse(std::string_view text,
                                                  std::string_view rootName,
                                                  std::string* error) {
  CRegistryHive hive;
  std::string scratch;
  // Callers may pass null for error, so messages go to a local string instead.
  if (error == nullptr) error = &scratch;
  Key* current = nullptr;
  size_t lineNo = 0;
  bool sawHeader = false;
  size_t pos = 0;
  // Empty text never enters the loop, so it yields an empty hive without the header being checked.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // May step one past the end after the last line; the loop condition then stops.
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!sawHeader) {
      // The header must be the first line, matched exactly once any trailing CR is removed.
      if (line != kHeader) {
        *error = "line 1: \"REGEDIT4\" expected";
        return std::nullopt;
      }
      sawHeader = true;
      continue;
    }
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') {
        *error = "line " + std::to_string(lineNo) + ": bad key";
        return std::nullopt;
      }
      auto path = UnescapeKeyPath(line.substr(1, line.size() - 2));
      const size_t rootLen = rootName.size();
      // The root must be a whole path component. With root "HKEY_CURRENT_USER", the path
      // "HKEY_CURRENT_USERX" is rejected, while "HKEY_CURRENT_USER\A" passes.
      if (!path || !path->starts_with(rootName) ||
          (path->size() > rootLen && (*path)[rootLen] != '\\')) {
        *error = "line " + std::to_string(lineNo) + ": key outside this hive";
        return std::nullopt;
      }
      // What follows the root starts with a separator, for example "\Software\X". Normalizing it
      // gives "Software\X", and the root alone gives "".
      const std::string key = NormalizeRegKey(std::string_view(*path).substr(rootLen));
      hive.CreateKey(key);
      current = hive.Find(key);
      continue;
    }
    if (current == nullptr || !hive.ParseValueLine(line, *current, error)) {
      // This replaces whatever ParseValueLine might have left; the line prefix is added in both
      // cases.
      if (current == nullptr) *error = "value outside a key";
      *error = "line " + std::to_string(lineNo) + ": " + *error;
      return std::nullopt;
    }
  }
  return hive;
}

std::string CRegistryHive::Serialize(std::string_view rootName) const {
  std::string out(kHeader);
  out += "\n";
  for (const Key& k : m_keys) {
    out += "\n[";
    // The root key (path "") is written as rootName alone; other keys are written as
    // rootName\path.
    out += EscapeKeyPath(std::string(rootName) + (k.path.empty() ? "" : "\\") + k.path);
    out += "]\n";
    for (const RegValue& v : k.values) out += SerializeValue(v) + "\n";
  }
  return out;
}

CRegistryHive::Key* CRegistryHive::Find(std::string_view key) {
  const std::string folded = FoldCodePageString(NormalizeRegKey(key));
  for (Key& k : m_keys) {
    if (k.folded == folded) return &k;
  }
  return nullptr;
}

const CRegistryHive::Key* CRegistryHive::Find(std::string_view key) const {
  // Find does not modify the hive, so the const overload reuses the non-const one.
  return const_cast<CRegistryHive*>(this)->Find(key);
}

bool CRegistryHive::KeyExists(std::string_view key) const {
  const std::string norm = NormalizeRegKey(key);
  // The root "" always exists.
  if (norm.empty() || Find(norm) != nullptr) return true;
  // A key that only has keys below it exists as well.
  const std::string prefix = FoldCodePageString(norm) + "\\";
  return std::any_of(m_keys.begin(), m_keys.end(),
                     [&](const Key& k) { return k.folded.starts_with(prefix); });
}

void CRegistryHive::CreateKey(std::string_view key) {
  const std::string norm = NormalizeRegKey(key);
  // An existing key is left untouched, along with its values and its stored spelling.
  if (Find(norm) != nullptr) return;
  // Parents are created first so that a key never stands before its parent.
  if (!norm.empty()) {
    const std::string parent = ParentOf(norm);
    // For "A\B\C", the recursion creates "A", then "A\B", then "A\B\C" last.
    if (!parent.empty()) CreateKey(parent);
  }
  m_keys.push_back(Key{norm, FoldCodePageString(norm), {}});
}

bool CRegistryHive::DeleteKeyTree(std::string_view key) {
  const std::string norm = NormalizeRegKey(key);
  // The root cannot be deleted; the call returns false.
  if (norm.empty()) return false;
  const std::string folded = FoldCodePageString(norm);
  // The trailing separator keeps a delete of "A" from also removing "AB".
  const std::string prefix = folded + "\\";
  const size_t before = m_keys.size();
  std::erase_if(m_keys,
                [&](const Key& k) { return k.folded == folded || k.folded.starts_with(prefix); });
  return m_keys.size() != before;
}

bool CRegistryHive::DeleteValue(std::string_view key, std::string_view name) {
  Key* k = Find(key);
  if (k == nullptr) return false;
  const size_t before = k->values.size();
  // Removes every value whose name matches after folding.
  std::erase_if(k->values, [&](const RegValue& v) { return EqualsFolded(v.name, name); });
  return k->values.size() != before;
}

const RegValue* CRegistryHive::FindValue(std::string_view key, std::string_view name) const {
  const Key* k = Find(key);
  if (k == nullptr) return nullptr;
  for (const RegValue& v : k->values) {
    if (EqualsFolded(v.name, name)) return &v;
  }
  return nullptr;
}

void CRegistryHive::SetValue(std::string_view key, const RegValue& value) {
  CreateKey(key);
  // Not null, because CreateKey above has just ensured the key exists.
  Key* k = Find(key);
  for (RegValue& v : k->values) {
    if (EqualsFolded(v.name, value.name)) {
      // The stored name keeps its case, as a value that is overwritten does.
      v.type = value.type;
      v.data = value.data;
      return;
    }
  }
  k->values.push_back(value);
}

std::vector<std::string> CRegistryHive::SubKeys(std::string_view key) const {
  const std::string norm = NormalizeRegKey(key);
  // An empty prefix makes every non-root key a candidate, so the root lists its first-level
  // children.
  const std::string prefix = norm.empty() ? std::string() : FoldCodePageString(norm) + "\\";
  std::vector<std::string> names;
  std::vector<std::string> folded;
  for (const Key& k : m_keys) {
    if (k.path.empty() || !k.folded.starts_with(prefix)) continue;
    // The prefix length taken from the folded form is used as an index into path.
    const size_t end = k.path.find('\\', prefix.size());
    const std::string child = k.path.substr(prefix.size(), end - prefix.size());
    const std::string childFolded = FoldCodePageString(child);
    // Keys "A\B" and "A\B\C" both name child "B"; it is listed once, in the spelling first met in
    // m_keys.
    if (std::find(folded.begin(), folded.end(), childFolded) == folded.end()) {
      folded.push_back(childFolded);
      names.push_back(child);
    }
  }
  return names;
}

std::vector<RegValue> CRegistryHive::Values(std::string_view key) const {
  const Key* k = Find(key);
  // Returns a copy, so later changes to the hive do not affect the result.
  return k != nullptr ? k->values : std::vector<RegValue>{};
}

}  // namespace qv

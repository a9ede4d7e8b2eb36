// One registry hive in memory, and its REGEDIT4-style text form.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Maker\Program]
//   @="default value"
//   "Name"="text with \\ and \" and \xE8 escaped"
//   "Count"=dword:0000002a
//   "Blob"=hex:01,ff,00
//
// Text (value names and REG_SZ data) escapes '\' and '"' with a backslash and every byte
// outside printable ASCII as \xHH, so any ANSI byte round-trips. Key paths in section
// headers write such bytes, '%', '[' and ']' as %HH ('\' is their separator). Blank
// lines and lines starting with ';' are ignored; anything else that does not parse
// makes the whole file unreadable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace qv {

// Trims separators at both ends and collapses repeated ones: "\A\\B\" -> "A\B".
std::string NormalizeRegKey(std::string_view key);

class CRegistryHive {
 public:
  // Parses the text form; nullopt (with a reason in *error) when it does not parse.
  // An empty text is an empty hive.
  static std::optional<CRegistryHive> Parse(std::string_view text, std::string_view rootName,
                                            std::string* error);
  std::string Serialize(std::string_view rootName) const;

  // Keys are normalized paths below the hive root; "" is the root itself.
  bool KeyExists(std::string_view key) const;
  void CreateKey(std::string_view key);
  // True when the key (or something below it) existed and is now gone.
  bool DeleteKeyTree(std::string_view key);
  bool DeleteValue(std::string_view key, std::string_view name);
  const RegValue* FindValue(std::string_view key, std::string_view name) const;
  void SetValue(std::string_view key, const RegValue& value);
  std::vector<std::string> SubKeys(std::string_view key) const;
  std::vector<RegValue> Values(std::string_view key) const;

 private:
  struct Key {
    std::string path;    // as stored, original case
    std::string folded;  // for comparison
    std::vector<RegValue> values;
  };
  Key* Find(std::string_view key);
  const Key* Find(std::string_view key) const;
  bool ParseValueLine(std::string_view line, Key& key, std::string* error);

  std::vector<Key> m_keys;
};

}  // namespace qv

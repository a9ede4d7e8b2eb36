// The installed-entries list: every path the installer made (files, folders, links),
// kept under the product's key in the machine hive as values numbered from 0 without
// gaps: "file%luname" (full path), "file%luop" (flags) and, for entries with shortcut
// flags, "file%lush" (the shortcut name). A path listed before keeps its number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct InstalledEntry {
  std::string path;
  uint32_t flags = 0;
  std::string shortcut;
};

class CInstalledList {
 public:
  explicit CInstalledList(std::string productKey) : m_key(std::move(productKey)) {}

  // Reads numbers 0, 1, 2 ... until a name value is missing.
  void Load();
  // Records the entries (a listed path keeps its number, a new one is appended) and
  // writes their values in one change of the hive. False when the registry refuses.
  bool Record(const std::vector<InstalledEntry>& entries);
  void Clear() { m_entries.clear(); }
  const std::vector<InstalledEntry>& Entries() const { return m_entries; }

 private:
  std::string m_key;
  std::vector<InstalledEntry> m_entries;
};

}  // namespace qv

/*
 * Keeps an in-memory copy of the installed-entries list's numbered registry values. Load reads
 * them, and Record merges new entries and writes only the numbers those entries touch.
 */
#include "installer/install/CInstalledList.h"

#include "installer/InstallPlugin.h"
#include "platform/Registry.h"
#include "platform/StringTable.h"

namespace qv {

void CInstalledList::Load() {
  m_entries.clear();
  Registry& reg = Registry::Instance();
  for (unsigned long i = 0;; ++i) {
    auto name = reg.GetString(Hive::LocalMachine, m_key, Format("file%luname", i));
    if (!name) break;
    InstalledEntry e;
    e.path = *name;
    // A missing flags value counts as 0, and the shortcut value is read only for entries with
    // shortcut flags.
    e.flags = reg.GetDword(Hive::LocalMachine, m_key, Format("file%luop", i)).value_or(0);
    if (e.flags & (kInstallGroupShortcut | kInstallDesktopShortcut)) {
      e.shortcut = reg.GetString(Hive::LocalMachine, m_key, Format("file%lush", i)).value_or("");
    }
    m_entries.push_back(std::move(e));
  }
}

bool CInstalledList::Record(const std::vector<InstalledEntry>& entries) {
  // The work is done on a copy, so the in-memory list changes only after the registry has accepted
  // the write.
  std::vector<InstalledEntry> updated = m_entries;
  std::vector<RegValue> values;
  for (const InstalledEntry& e : entries) {
    size_t number = 0;
    while (number < updated.size() && updated[number].path != e.path) ++number;
    // A path given twice in one call keeps its first number and takes the later values.
    if (number == updated.size()) updated.push_back(e);
    updated[number] = e;
    const unsigned long n = number;
    values.push_back(StringValue(Format("file%luname", n), e.path));
    values.push_back(DwordValue(Format("file%luop", n), e.flags));
    if (e.flags & (kInstallGroupShortcut | kInstallDesktopShortcut)) {
      values.push_back(StringValue(Format("file%lush", n), e.shortcut));
    }
  }
  if (values.empty()) return true;
  if (!Registry::Instance().SetValues(Hive::LocalMachine, m_key, values)) return false;
  m_entries = std::move(updated);
  return true;
}

}  // namespace qv

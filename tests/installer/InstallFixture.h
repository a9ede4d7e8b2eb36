// The fixture product of the installer tests: tests/installer/product plus the
// product's desktop files (resources/installer/share), listed by qvpack's rules with
// tests/installer/product.txt, in a fresh temporary folder with its own home and
// registry store.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "installer/InstallPlugin.h"
#include "platform/Registry.h"
#include "platform/TempDir.h"
#include "tools/qvpack/ProductList.h"

namespace qv::test {

// Reads the whole file in binary mode, so bytes come back with no newline conversion.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is flushed and closed at the end of its full expression, before chmod sets
// the mode.
inline void WriteText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  ::chmod(path.c_str(), mode);
}

// lstat does not follow links, so a dangling symbolic link counts as existing.
inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

inline int Shell(const std::string& command) { return std::system(command.c_str()); }

// Copies at most N-1 characters and always terminates; a shorter text leaves the rest of the field
// zero-filled by strncpy.
template <size_t N>
void SetText(char (&field)[N], const std::string& text) {
  std::strncpy(field, text.c_str(), N - 1);
  field[N - 1] = '\0';
}

// One line per path below `root`: kind, mode, size and (files) modification time.
inline std::map<std::string, std::string> Snapshot(const std::string& root,
                                                   const std::vector<std::string>& skip = {}) {
  std::map<std::string, std::string> out;
  const std::string listing = root + "/.snapshot";
  // Lists every path except the listing file itself with type, mode, size and modification time,
  // sorted so runs compare line by line. The listing is read back and deleted.
  Shell("cd '" + root + "' && find . -path ./.snapshot -prune -o -printf '%p %y %m %s %T@\\n' " +
        "| sort > .snapshot");
  std::stringstream lines(ReadText(listing));
  ::unlink(listing.c_str());
  std::string line;
  while (std::getline(lines, line)) {
    const std::string path = line.substr(0, line.find(' '));
    // A folder's time changes with its entries; its contents are compared one by one.
    if (line.size() > path.size() + 2 && line[path.size() + 1] == 'd') {
      line.erase(line.rfind(' '));
    }
    bool skipped = false;
    // A skip entry matches anywhere in the path, as a substring.
    for (const std::string& s : skip) skipped |= path.find(s) != std::string::npos;
    if (!skipped) out[path] = line;
  }
  return out;
}

class CInstallFixture {
 public:
  CInstallFixture() {
    // All members, m_tmp included, are constructed before this body runs, so m_tmp's path is ready
    // here.
    root = m_tmp.Path() + "/";
    source = root + "src/";
    home = root + "home";
    registry = root + "reg";
    Shell("mkdir -p '" + source + "' '" + home + "' '" + registry + "'");
    Shell("cp -a '" QV_SOURCE_DIR "/tests/installer/product/.' '" QV_SOURCE_DIR
          "/resources/installer/share' '" +
          source + "'");
    WriteText(source + "install", "installer program", 0755);
    WriteText(source + "installdata.so", "plug-in library", 0755);
    // Registry calls in the test go to this folder, both through the environment variable and
    // through the reset singleton.
    setenv("QV_REGISTRY_DIR", registry.c_str(), 1);
    Registry::ResetInstance(registry);
    List(ReadText(QV_SOURCE_DIR "/tests/installer/product.txt"));
  }
  // Points the registry singleton back at its default store once the fixture's folder is no longer
  // in use.
  ~CInstallFixture() { Registry::ResetInstance(); }

  // Lists the source folder again (after the test changed it).
  bool List(const std::string& productText) {
    std::vector<PackEntry> packed;
    std::string error;
    // On failure, files and data keep the previous listing.
    if (!BuildProductList(source, productText, &packed, &error)) return false;
    files.clear();
    for (const PackEntry& p : packed) {
      InstallFileEntry e{};
      e.flags = p.flags;
      SetText(e.name, p.name);
      e.size = p.size;
      e.checksum = p.checksum;
      SetText(e.shortcut, p.shortcut);
      SetText(e.arguments, p.arguments);
      e.iconIndex = p.icon;
      files.push_back(e);
    }
    data.fileCount = uint32_t(files.size());
    // data.files points into the vector, so each relisting re-points it after clearing and
    // refilling.
    data.files = files.data();
    return true;
  }

  // Exact name match; returns null when no entry has that name.
  InstallFileEntry* Find(const std::string& name) {
    for (InstallFileEntry& e : files) {
      if (name == e.name) return &e;
    }
    return nullptr;
  }

  std::string root, source, home, registry;
  std::vector<InstallFileEntry> files;
  // Filled once by an immediately invoked lambda; fileCount and files are set by List.
  InstallData data = [] {
    InstallData d{};
    d.size = sizeof(InstallData);
    SetText(d.defaultTarget, "?Quorvane 3/");
    SetText(d.browseFolderName, "Quorvane 3/");
    SetText(d.uninstallKey, "QVPro3");
    SetText(d.displayName, "Quorvane 3");
    SetText(d.programGroup, "Quorvane 3/");
    SetText(d.productKey, "SOFTWARE\\Halvernix\\Quorvane 3");
    SetText(d.valueInstalledFolder, "path");
    SetText(d.valueSourceFolder, "source path");
    SetText(d.valueDesktopIcons, "desktop icons");
    SetText(d.valueProgramGroup, "start menu icons");
    SetText(d.valueAllUsers, "icons for all users");
    d.bitmapId = 101;
    return d;
  }();

 private:
  CTempDir m_tmp;
};

}  // namespace qv::test

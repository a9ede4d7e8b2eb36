// Shortcuts on this platform: desktop entry files ("<folder>/<name>.desktop") in the
// menu's applications folder and on the desktop, and the product's own desktop files,
// MIME types and icons copied into the data folder with "@TARGET@" made the installed
// folder.
#pragma once

#include <string>

namespace qv {

constexpr const char* kDesktopEntrySuffix = ".desktop";

// The first part of a shortcut's theme icon name: the uninstall key in lower case
// ("QVPro3" -> "qvpro3"); the icon is "<prefix>-<file>-<index>".
std::string DesktopIconPrefix(const std::string& uninstallKey);

// One argument of an Exec line in double quotes, with the characters the format
// reserves escaped (also the escaping of the string value itself).
std::string QuoteExecArgument(const std::string& argument);

struct CDesktopEntry {
  std::string name;       // ANSI: the menu text
  std::string target;     // the program
  std::string arguments;  // appended after the quoted program
  std::string workingFolder;
  std::string icon;     // theme icon name
  bool hidden = false;  // NoDisplay=true: not listed in menus

  std::string Text() const;
  // Writes the file (a temporary file renamed over it). False on failure.
  bool Write(const std::string& path) const;
};

// Copies a file of the product's share/ folder to its place in the data folder; in
// ".desktop" and ".xml" files "@TARGET@" becomes `targetFolder` (escaped for the file).
bool CopyIntegrationFile(const std::string& from, const std::string& to,
                         const std::string& targetFolder);

}  // namespace qv

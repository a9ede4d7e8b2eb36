// The shell's special folders on this platform. Every folder ends with "/"; an empty
// text means "the system has none".
//
//                 per user                          system-wide (root)
// program files   ~/.local/opt/                     /opt/
// programs        $XDG_DATA_HOME/applications/      /usr/local/share/applications/
// desktop         the desktop folder                none (no desktop icons for all users)
// data (icons,    $XDG_DATA_HOME/                   /usr/local/share/
//   MIME types)
// links to bin/*  ~/.local/bin/                     /usr/local/bin/
//
// For a per-user installation the all-users folders come back empty, so the installer
// falls back to the user's own. Tests build the record by hand.
#pragma once

#include <string>

namespace qv {

struct CSpecialFolders {
  std::string programFiles;
  std::string programs;
  std::string commonPrograms;
  std::string desktop;
  std::string commonDesktop;
  std::string dataHome;
  std::string binFolder;
  bool systemWide = false;

  // From the environment (QStandardPaths): systemWide gives the root column above.
  static CSpecialFolders FromEnvironment(bool systemWide);
  // Per-user folders below one root folder: <root>/opt/, <root>/share/applications/,
  // <root>/Desktop/, <root>/share/, <root>/bin/ (tests).
  static CSpecialFolders UnderRoot(const std::string& root);
};

}  // namespace qv

/*
 * Fills the special-folder record either from the user's environment through QStandardPaths or,
 * for tests, below one given root. Every path that is set ends with a slash, so callers can append
 * names directly.
 */
#include "installer/install/CSpecialFolders.h"

#include <QStandardPaths>
#include <QString>

namespace qv {
namespace {

std::string WithSlash(std::string path) {
  // An empty path stays empty, meaning the folder is missing, instead of becoming "/".
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace

CSpecialFolders CSpecialFolders::FromEnvironment(bool systemWide) {
  CSpecialFolders f;
  f.systemWide = systemWide;
  // GenericDataLocation is $XDG_DATA_HOME (default ~/.local/share).
  const std::string data =
      WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                    .toLocal8Bit()
                    .toStdString());
  const std::string home = WithSlash(
      QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toLocal8Bit().toStdString());
  f.desktop = WithSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                            .toLocal8Bit()
                            .toStdString());
  // The per-user programs folder is set in both modes; systemWide adds commonPrograms beside it
  // instead of replacing it.
  f.programs = data + "applications/";
  // commonDesktop is never set here, and desktop comes from the user's environment in both modes.
  if (systemWide) {
    f.programFiles = "/opt/";
    f.commonPrograms = "/usr/local/share/applications/";
    f.dataHome = "/usr/local/share/";
    f.binFolder = "/usr/local/bin/";
  } else {
    f.programFiles = home + ".local/opt/";
    f.dataHome = data;
    f.binFolder = home + ".local/bin/";
  }
  return f;
}

// UnderRoot leaves systemWide false and commonPrograms and commonDesktop empty. Example: root
// "/tmp/t" gives programFiles "/tmp/t/opt/" and binFolder "/tmp/t/bin/".
CSpecialFolders CSpecialFolders::UnderRoot(const std::string& root) {
  CSpecialFolders f;
  const std::string r = WithSlash(root);
  f.programFiles = r + "opt/";
  f.programs = r + "share/applications/";
  f.desktop = r + "Desktop/";
  f.dataHome = r + "share/";
  f.binFolder = r + "bin/";
  return f;
}

}  // namespace qv

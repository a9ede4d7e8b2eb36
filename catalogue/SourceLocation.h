// Finding a catalogued entry where it was scanned (the volume's source path) or at one of
// the volume's additional source paths, as they stand on this machine now.
//
// Catalogue paths are Windows paths in ANSI ("C:\Photos", "\\server\share"); a
// candidate is tried here after "\" -> "/" and ANSI -> UTF-8, and one that is no path of
// this system (a drive letter, a UNC name) counts as missing but is still reported. An
// entry inside archives is located as its outermost archive file. Existence is tested
// with stat() and access() only: nothing is opened (a FIFO would block).
#pragma once

#include <optional>
#include <string>
#include <vector>

class CVolumeRecord;

namespace qv {

// The entry to locate: its folders from the volume's root down (archives flagged), its
// own name and whether it is a folder. ANSI names as the catalogue stores them.
struct SourceEntry {
  struct Folder {
    std::string name;
    bool archive = false;
  };
  std::vector<Folder> folders;
  std::string name;
  bool folder = false;
};

struct SourceLocation {
  bool found = false;
  bool ftp = false;      // an FTP volume: not tested, `path` is the path on the server
  bool folder = false;   // what was located is a folder (an archive counts as a file)
  std::string path;      // found: the local path (UTF-8), or for FTP the server path (ANSI)
  std::string report;    // not found: message 199 and every place tried (ANSI)
  std::string relative;  // the entry's path below the volume (ANSI, volume separator)
};

// The path of the entry below its volume and what it stands for: the outermost archive on
// the way replaces everything inside it. nullopt when a name could lead elsewhere ("",
// ".", "..", or holding "/", "\" or a zero byte): a hostile catalogue opens nothing.
std::optional<SourceLocation> RelativeSourcePath(const SourceEntry& entry, char separator);

// A catalogue path (ANSI, "\" separated) as a path of this system (UTF-8); nullopt for a
// drive letter or UNC path.
std::optional<std::string> LocalSourcePath(const std::string& ansiPath);

// Tries the volume's source path, then each additional source path that is set.
SourceLocation LocateAtSource(const CVolumeRecord& volume, const SourceEntry& entry);

}  // namespace qv

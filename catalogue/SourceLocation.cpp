/*
 * Finds the original file or folder of a catalogue entry at the volume's source. The entry's
 * folder chain is turned into a relative path, which is appended first to the volume's source path
 * and then to each further source path; the first result that exists locally wins. FTP volumes are
 * not checked and take the first path as found. The report collects every path tried for a
 * not-found message and is cleared on success.
 */
#include "catalogue/SourceLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "catalogue/CVolumeRecord.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

enum : uint32_t { kMsgNotFound = 199, kStrSourcePath = 242, kStrNewSourcePath = 293 };

bool SafeName(const std::string& name) {
  // The NUL is part of the searched set because the string is built with length 3.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool Exists(const std::string& path, bool folder) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // A folder must be enterable and a file readable.
  if (folder) return S_ISDIR(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
  return !S_ISDIR(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

std::string WithSeparator(std::string base, char separator) {
  if (base.empty() || base.back() != separator) base += separator;
  return base;
}

}  // namespace

std::optional<SourceLocation> RelativeSourcePath(const SourceEntry& entry, char separator) {
  SourceLocation out;
  out.folder = entry.folder;
  std::string relative;
  // For folders "docs" and "a.zip" (an archive) and anything deeper, the result is "docs\a.zip"
  // with folder false, since the archive itself is what exists on disk.
  for (const SourceEntry::Folder& f : entry.folders) {
    if (!SafeName(f.name)) return std::nullopt;
    if (!relative.empty()) relative += separator;
    relative += f.name;
    if (f.archive) {  // the outermost archive is the file to look for
      out.relative = relative;
      out.folder = false;
      return out;
    }
  }
  if (!SafeName(entry.name)) return std::nullopt;
  if (!relative.empty()) relative += separator;
  out.relative = relative + entry.name;
  return out;
}

std::optional<std::string> LocalSourcePath(const std::string& ansiPath) {
  const bool drive =
      ansiPath.size() >= 2 && ansiPath[1] == ':' &&
      ((ansiPath[0] >= 'A' && ansiPath[0] <= 'Z') || (ansiPath[0] >= 'a' && ansiPath[0] <= 'z'));
  // Paths with a drive letter, UNC paths and empty paths have no local form. Others get "/" for
  // "\" and are converted from ANSI to UTF-8, so "src\a.txt" becomes "src/a.txt".
  if (drive || ansiPath.rfind("\\\\", 0) == 0 || ansiPath.empty()) return std::nullopt;
  std::string path = ansiPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  return AnsiToUtf8(path);
}

SourceLocation LocateAtSource(const CVolumeRecord& volume, const SourceEntry& entry) {
  const char separator = volume.Separator();
  std::optional<SourceLocation> located = RelativeSourcePath(entry, separator);
  if (!located) {  // a name that could lead elsewhere: nothing is tried
    SourceLocation refused;
    refused.report = Str(kMsgNotFound);
    return refused;
  }
  SourceLocation out = std::move(*located);
  const std::string first = WithSeparator(volume.m_sourcePath, separator) + out.relative;
  if (volume.IsFtp()) {
    out.found = out.ftp = true;
    out.path = first;
    return out;
  }
  auto tryPlace = [&](const std::string& candidate) {
    std::optional<std::string> local = LocalSourcePath(candidate);
    if (!local || !Exists(*local, out.folder)) return false;
    out.found = true;
    out.path = *local;
    out.report.clear();
    return true;
  };
  if (tryPlace(first)) return out;
  out.report = Str(kMsgNotFound) + Format("%s: %s\n", Str(kStrSourcePath).c_str(), first.c_str());
  // Numbered from 1 in the report; empty entries are skipped and not tried.
  for (size_t n = 0; n < volume.m_sourcePaths.size(); ++n) {
    const std::string& extra = volume.m_sourcePaths[n];
    if (extra.empty() || extra.front() == '\0') continue;
    const std::string candidate = WithSeparator(extra, '\\') + out.relative;
    out.report += Format("%s #%lu: %s\n", Str(kStrNewSourcePath).c_str(),
                         static_cast<unsigned long>(n + 1), candidate.c_str());
    if (tryPlace(candidate)) return out;
  }
  return out;
}

}  // namespace qv

// CScanner: walks a source folder into a CVolumeWriter.
//
// The walk uses openat/fstatat relative to the open folder and never follows a
// symbolic link (a link is a file of its own size, so loops cannot happen); it stays
// on the source's file system unless asked to cross. Each folder is read whole,
// sorted by the bytes of the names, its files are written, then its subfolders are
// walked in the same order; the same tree therefore always gives the same entries.
// What cannot be read is reported and left out; the walk goes on.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catwriter/VolumeWriter.h"
#include "scanner/ArchiveReader.h"
#include "scanner/NameConverter.h"

namespace qv {

struct ScanOptions {
  std::vector<std::string> excludes;  // globs matched against names and relative paths
  bool crossDevices = false;
  bool archives = true;  // catalogue the members of archives
  // Files whose names match one of these masks (";" separated, any case) and whose size
  // is at most storeMax bytes have their contents stored in the catalogue.
  std::string storeMasks = "*.diz;*.nfo;descript.ion;readme*.txt";
  uint64_t storeMax = 64 * 1024;
  ArchiveLimits archiveLimits;
};

// Counters the progress line and the summary show.
struct ScanCounts {
  uint64_t folders = 0;
  uint64_t files = 0;
  uint64_t bytes = 0;
  uint64_t skipped = 0;
  uint64_t archives = 0;        // archives whose members were catalogued
  uint64_t archiveMembers = 0;  // files and folders inside them
  uint64_t plainArchives = 0;   // archives catalogued as plain files (damaged, encrypted)
  uint64_t stored = 0;          // files whose contents were stored
};

struct SkippedEntry {
  std::string path;    // UTF-8 as the system spells it (made printable)
  std::string reason;  // the system's text
};

// What an update keeps from the volume it replaces, by catalogue path relative to the
// volume ("folder\sub\name", ANSI).
struct KeptEntries {
  std::map<std::string, std::string> folderComments;
  std::map<std::string, uint8_t> folderRatings;
  std::map<std::string, uint16_t> fileRatings;
};

class CDescriber;

class CScanner {
 public:
  // Called for each folder and file written (the progress line throttles itself).
  using ProgressFn = std::function<void(const ScanCounts& counts, const std::string& path)>;
  // Called for each entry left out, and for each warning about an archive (the program
  // prints it at once).
  using SkipFn = std::function<void(const SkippedEntry& skipped)>;

  explicit CScanner(ScanOptions options) : m_options(std::move(options)) {}

  void SetProgress(ProgressFn progress) { m_progress = std::move(progress); }
  void SetSkipReport(SkipFn skip) { m_skip = std::move(skip); }
  void SetWarningReport(SkipFn warn) { m_warn = std::move(warn); }
  // Comments and ratings to give entries whose path is unchanged.
  void SetKeptEntries(const KeptEntries* kept) { m_kept = kept; }
  // Describe the files its plug-ins claim (none without one).
  void SetDescriber(CDescriber* describer) { m_describer = describer; }
  // Remember each entry's offset (for category references of an update).
  void RecordOffsets(bool record) { m_recordOffsets = record; }

  // Walks `root` into `writer` (whose root folder is open). False with `error` when the
  // root itself cannot be read.
  bool Scan(const std::string& root, CVolumeWriter& writer, std::string* error);

  const ScanCounts& Counts() const { return m_counts; }
  const CNameConverter& Names() const { return m_names; }
  const std::vector<SkippedEntry>& Skipped() const { return m_skipped; }
  // Catalogue path -> tree offset (folders) or file area offset (files).
  const std::map<std::string, uint32_t>& FolderOffsets() const { return m_folderOffsets; }
  const std::map<std::string, uint32_t>& FileOffsets() const { return m_fileOffsets; }

  static constexpr int kMaxDepth = 256;
  static constexpr size_t kMaxRememberedSkips = 10000;

 private:
  struct Entry;
  void ScanFolder(int fd, const std::string& rawPath, const std::string& ansiPath, int depth,
                  CVolumeWriter& writer);
  // Reads, sorts and names the entries of the folder open as `fd` (taken); returns a
  // new fd of the folder for opening its subfolders, or -1 when it cannot be read.
  int ReadEntries(int fd, const std::string& rawPath, std::vector<Entry>* entries);
  void Skip(const std::string& rawPath, const std::string& reason);
  void Warn(const std::string& rawPath, const std::string& text);
  // Reads the archive `name` of the folder `folderFd`; false when it is to be
  // catalogued as a plain file (warned).
  bool ReadArchiveMembers(int folderFd, const std::string& name, const std::string& rawPath,
                          ArchiveNode* members);
  // The chunked contents block of the file `name` of `folderFd` when it is to be stored;
  // "" otherwise or when it cannot be read (warned).
  std::string StoredContents(int folderFd, const std::string& name, const std::string& rawPath,
                             const struct stat& st);
  // The description blocks of `files` of the folder `rawPath` ("" for those no plug-in
  // claims or describes).
  std::vector<std::string> Descriptions(const std::string& rawPath,
                                        const std::vector<const Entry*>& files);
  // The members below `node`: files first, then folders and nested archives.
  void WriteArchiveMembers(const ArchiveNode& node, CVolumeWriter& writer);
  bool Excluded(const std::string& name, const std::string& relative) const;

  ScanOptions m_options;
  ProgressFn m_progress;
  SkipFn m_skip;
  SkipFn m_warn;
  const KeptEntries* m_kept = nullptr;
  CDescriber* m_describer = nullptr;
  bool m_recordOffsets = false;
  dev_t m_device = 0;
  size_t m_rootLength = 0;
  ScanCounts m_counts;
  CNameConverter m_names;
  std::vector<SkippedEntry> m_skipped;
  std::map<std::string, uint32_t> m_folderOffsets;
  std::map<std::string, uint32_t> m_fileOffsets;
};

// FILETIME of a modification time (0 before 1601).
uint64_t FileTimeOf(int64_t seconds, int64_t nanoseconds);
// Catalogue path of an entry from a reference's containing folder and its name:
// the folder without leading or trailing "\", then "\" and the name.
std::string CataloguePath(const std::string& folder, const std::string& name);

}  // namespace qv

/*
 * Walks a folder tree from the root down and writes each folder's files, then its subfolders, to a
 * CVolumeWriter in the order of their raw names. At each level the entries are read and stat'ed
 * and given unique catalogue names. Files that look like archives have their members read, and the
 * plain files are described in one batch. Contents are stored for files the masks select. Archives
 * whose members were read are written as folders holding those members. Kept ratings and comments
 * are matched by catalogue path. Counts, skips and warnings go to the callbacks as the walk
 * proceeds.
 */
#include "scanner/CScanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "catalogue/CFolderNode.h"
#include "catwriter/ChunkWriter.h"
#include "platform/Format.h"
#include "scanner/CDescriber.h"
#include "scanner/Lh5Encoder.h"

namespace qv {

struct CScanner::Entry {
  std::string raw;   // the name as the system gives it
  std::string ansi;  // the catalogue's spelling
  struct stat st {};
  bool IsFolder() const { return S_ISDIR(st.st_mode); }
};

namespace {

// With O_NOFOLLOW, a subfolder replaced by a link since it was listed fails to open instead of
// leading the walk to the link's target.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

uint16_t AttributesOf(const std::string& name, const struct stat& st) {
  uint16_t attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchiveBit;
  // No write bit for anyone gives read-only.
  if ((st.st_mode & 0222) == 0) attributes |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
  // FIFOs, sockets and devices are catalogued but never opened; mark them as system.
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    attributes |= kAttrSystem;
  return attributes;
}

// `ansi`, or with "~2", "~3" ... when a sibling already has that name, so that every
// entry keeps a path of its own.
std::string UniqueName(std::set<std::string>& taken, const std::string& ansi) {
  std::string name = ansi;
  // Example: three siblings that all convert to "a" become "a", "a~2" and "a~3"; a candidate that
  // another sibling already took is passed over for the next number.
  for (int n = 2; !taken.insert(name).second; ++n) name = ansi + "~" + std::to_string(n);
  return name;
}

std::string Join(const std::string& folder, const std::string& name, char separator) {
  return folder.empty() ? name : folder + separator + name;
}

}  // namespace

// Converts Unix seconds and nanoseconds to FILETIME's 100 ns units counted from 1601; any time
// before 1601 gives 0. Example: 0 s and 150 ns give kUnixEpochSeconds × 10000000 + 1.
uint64_t FileTimeOf(int64_t seconds, int64_t nanoseconds) {
  constexpr int64_t kUnixEpochSeconds = int64_t(kFileTimeUnixEpoch / 10000000);
  if (seconds < -kUnixEpochSeconds) return 0;
  return uint64_t(seconds + kUnixEpochSeconds) * 10000000u + uint64_t(nanoseconds / 100);
}

// Strips leading and trailing backslashes from the folder before joining: "\a\b\" and "c" give
// "a\b\c"; a folder made only of backslashes gives the name alone.
std::string CataloguePath(const std::string& folder, const std::string& name) {
  size_t first = folder.find_first_not_of('\\');
  size_t last = folder.find_last_not_of('\\');
  const std::string trimmed =
      first == std::string::npos ? std::string() : folder.substr(first, last - first + 1);
  return Join(trimmed, name, '\\');
}

bool CScanner::Scan(const std::string& root, CVolumeWriter& writer, std::string* error) {
  const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    *error = root + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  // The root's device tells mount points apart further down; its length lets ScanFolder cut each
  // path down to the part below the root for Excluded.
  m_device = st.st_dev;
  m_rootLength = root.size();
  // ScanFolder passes fd to ReadEntries, which owns it from then on.
  ScanFolder(fd, root, "", 0, writer);  // closes fd
  return true;
}

void CScanner::Skip(const std::string& rawPath, const std::string& reason) {
  ++m_counts.skipped;
  SkippedEntry skipped{PrintableName(rawPath), reason};
  if (m_skip) m_skip(skipped);
  // Every skip reaches the callback, but only the first kMaxRememberedSkips are kept.
  if (m_skipped.size() < kMaxRememberedSkips) m_skipped.push_back(std::move(skipped));
}

// A glob may match either the bare name or the path below the root. FNM_PERIOD keeps wildcards
// from matching a leading dot, and FNM_PATHNAME keeps them from crossing a slash in the path form.
bool CScanner::Excluded(const std::string& name, const std::string& relative) const {
  for (const std::string& glob : m_options.excludes)
    if (fnmatch(glob.c_str(), name.c_str(), FNM_PERIOD) == 0 ||
        fnmatch(glob.c_str(), relative.c_str(), FNM_PATHNAME | FNM_PERIOD) == 0)
      return true;
  return false;
}

// Takes ownership of fd. Returns a duplicate of it to open the entries from, or -1 when the folder
// cannot be listed (fd is then closed).
int CScanner::ReadEntries(int fd, const std::string& rawPath, std::vector<Entry>* entries) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    Skip(rawPath, std::strerror(errno));
    close(fd);
    return -1;
  }
  for (;;) {
    errno = 0;
    const dirent* d = readdir(dir);
    if (d == nullptr) {
      // A read error ends the listing but keeps the entries read so far.
      if (errno != 0) Skip(rawPath, std::strerror(errno));
      break;
    }
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    Entry e;
    e.raw = d->d_name;
    if (fstatat(dirfd(dir), d->d_name, &e.st, AT_SYMLINK_NOFOLLOW) != 0) {
      // Gone since the folder was listed, or not ours to see.
      Skip(rawPath + "/" + e.raw, std::strerror(errno));
      continue;
    }
    entries->push_back(std::move(e));
  }
  // The folder's fd stays open for the subfolders: dup it out of the stream.
  const int keep = dup(dirfd(dir));
  closedir(dir);
  if (keep < 0) return -1;
  // Sorting by raw bytes makes the order, and so which sibling gets a "~n" suffix, the same on
  // every scan of an unchanged folder.
  std::sort(entries->begin(), entries->end(),
            [](const Entry& a, const Entry& b) { return a.raw < b.raw; });
  std::set<std::string> taken;
  for (Entry& e : *entries) e.ansi = UniqueName(taken, m_names.Convert(e.raw));
  return keep;
}

void CScanner::Warn(const std::string& rawPath, const std::string& text) {
  if (m_warn) m_warn({PrintableName(rawPath), text});
}

bool CScanner::ReadArchiveMembers(int folderFd, const std::string& name, const std::string& rawPath,
                                  ArchiveNode* members) {
  // With O_NONBLOCK, opening a FIFO that replaced the file does not wait for a writer.
  const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Warn(rawPath, std::string(std::strerror(errno)) + "; catalogued as a plain file");
    ++m_counts.plainArchives;
    return false;
  }
  const ArchiveResult result = ReadArchive(fd, m_options.archiveLimits, members);
  close(fd);
  for (const std::string& warning : result.warnings) Warn(rawPath, warning);
  if (!result.ok) {
    Warn(rawPath, result.reason + "; catalogued as a plain file");
    ++m_counts.plainArchives;
    return false;
  }
  ++m_counts.archives;
  return true;
}

std::string CScanner::StoredContents(int folderFd, const std::string& name,
                                     const std::string& rawPath, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || uint64_t(st.st_size) > m_options.storeMax) return {};
  bool wanted = false;
  // storeMasks is a ';'-separated list matched case-insensitively, and empty items are ignored.
  // The loop runs until start passes the end, so the last item is tried: "*.txt;*.nfo" tries
  // "*.txt", then "*.nfo".
  for (size_t start = 0; start <= m_options.storeMasks.size() && !wanted;) {
    size_t end = std::min(m_options.storeMasks.find(';', start), m_options.storeMasks.size());
    const std::string mask = m_options.storeMasks.substr(start, end - start);
    wanted = !mask.empty() && fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    start = end + 1;
  }
  if (!wanted) return {};
  // O_NONBLOCK: a file replaced by a FIFO since it was listed must not block the scan.
  const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat now {};
  // The file is checked again once open, because it may have been replaced since the folder was
  // listed.
  if (fd < 0 || fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
    Warn(rawPath, std::string("contents not stored: ") +
                      (fd < 0 ? std::strerror(errno) : "no longer a plain file"));
    if (fd >= 0) close(fd);
    return {};
  }
  // The size seen when the folder was read is what the entry holds; a file that grew
  // since is stored up to it, one that shrank as far as it goes.
  std::vector<uint8_t> data(size_t(st.st_size));
  size_t have = 0;
  while (have < data.size()) {
    const ssize_t n = read(fd, data.data() + have, data.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += size_t(n);
  }
  close(fd);
  data.resize(have);
  // Packed where that is smaller, and only once the packed bytes decode back to the data.
  ChunkWriter chunks;
  const auto packed = PackLh5(data.data(), data.size());
  // When packing gives nothing or the round trip differs, the bytes are stored unpacked.
  if (packed && Lh5DecodesTo(*packed, data.data(), data.size()))
    chunks.Compressed(*packed, uint32_t(data.size()));
  else
    chunks.Stored(data);
  ++m_counts.stored;
  return std::string(chunks.Bytes().begin(), chunks.Bytes().end());
}

std::vector<std::string> CScanner::Descriptions(const std::string& rawPath,
                                                const std::vector<const Entry*>& files) {
  // Without a describer every file gets an empty description.
  if (m_describer == nullptr) return std::vector<std::string>(files.size());
  // FIFOs, devices and links are never handed to a plug-in: only plain files are read.
  std::vector<DescribeJob> jobs(files.size());
  // Non-regular files keep the default job, whose plugin -1 makes Describe finish them without a
  // block.
  for (size_t i = 0; i < files.size(); ++i)
    if (S_ISREG(files[i]->st.st_mode))
      jobs[i] = {m_describer->Claim(files[i]->ansi), rawPath + "/" + files[i]->raw};
  return m_describer->Describe(jobs);
}

// Same order as ScanFolder: files first, then folders and nested archives, each name made unique
// among its siblings.
void CScanner::WriteArchiveMembers(const ArchiveNode& node, CVolumeWriter& writer) {
  std::set<std::string> taken;
  std::vector<std::pair<std::string, const ArchiveNode*>> folders;
  for (const auto& [raw, member] : node.children) {
    const std::string name = UniqueName(taken, m_names.Convert(raw));
    ++m_counts.archiveMembers;
    if (member.folder || member.archive) {
      folders.emplace_back(name, &member);
      continue;
    }
    FileSpec file;
    file.name = name;
    file.attributes = member.attributes;
    file.time = member.time;
    file.size = member.size;
    writer.AddFile(file);
  }
  for (const auto& [name, member] : folders) {
    FolderSpec folder;
    folder.name = name;
    // A nested archive is written as a folder flagged kAttrArchiveFile with the archive's own
    // size; plain folders get size 0.
    folder.attributes =
        member->archive ? uint16_t(member->attributes | kAttrArchiveFile) : member->attributes;
    folder.time = member->time;
    folder.size = member->archive ? member->size : 0;
    writer.BeginFolder(folder);
    WriteArchiveMembers(*member, writer);
    writer.EndFolder();
  }
}

void CScanner::ScanFolder(int fd, const std::string& rawPath, const std::string& ansiPath,
                          int depth, CVolumeWriter& writer) {
  std::vector<Entry> entries;
  const int folderFd = ReadEntries(fd, rawPath, &entries);
  if (folderFd < 0) return;

  // Folders and archives whose members could be read; both are written after the files.
  std::vector<const Entry*> folders;
  std::vector<const Entry*> files;
  // archives[&e] creates the node before the read. Pointers into entries stay valid because
  // entries no longer grows.
  std::map<const Entry*, ArchiveNode> archives;
  for (const Entry& e : entries) {
    if (Excluded(e.raw, (rawPath + "/" + e.raw).substr(m_rootLength + 1))) continue;
    if (e.IsFolder()) {
      folders.push_back(&e);
      continue;
    }
    if (m_options.archives && S_ISREG(e.st.st_mode) && LooksLikeArchive(e.raw) &&
        ReadArchiveMembers(folderFd, e.raw, rawPath + "/" + e.raw, &archives[&e])) {
      folders.push_back(&e);
      continue;
    }
    // Drops the node of an archive whose members could not be read; other files have none, and the
    // erase does nothing.
    archives.erase(&e);
    files.push_back(&e);
  }

  // The plain files of this folder go to the describer as one batch, so its workers can run side
  // by side.
  std::vector<std::string> descriptions = Descriptions(rawPath, files);
  for (size_t i = 0; i < files.size(); ++i) {
    const Entry& e = *files[i];
    FileSpec file;
    file.name = e.ansi;
    file.attributes = AttributesOf(e.raw, e.st);
    file.time = FileTimeOf(e.st.st_mtim.tv_sec, e.st.st_mtim.tv_nsec);
    // A size is recorded only for regular files and links; FIFOs, sockets and devices get 0.
    file.size = S_ISREG(e.st.st_mode) || S_ISLNK(e.st.st_mode) ? uint64_t(e.st.st_size) : 0;
    file.contents = StoredContents(folderFd, e.raw, rawPath + "/" + e.raw, e.st);
    file.description = std::move(descriptions[i]);
    const std::string path = Join(ansiPath, e.ansi, '\\');
    // Kept ratings and comments are keyed by the catalogue path: the ansi names from the root,
    // joined by backslashes.
    if (m_kept != nullptr)
      if (auto it = m_kept->fileRatings.find(path); it != m_kept->fileRatings.end())
        file.rating = it->second;
    const uint32_t offset = writer.AddFile(file);
    // Offsets are recorded only when asked for, under the same catalogue path.
    if (m_recordOffsets) m_fileOffsets[path] = offset;
    ++m_counts.files;
    m_counts.bytes += file.size;
    if (m_progress) m_progress(m_counts, rawPath + "/" + e.raw);
  }

  for (const Entry* e : folders) {
    const std::string path = Join(ansiPath, e->ansi, '\\');
    const std::string raw = rawPath + "/" + e->raw;
    FolderSpec folder;
    folder.name = e->ansi;
    folder.attributes = AttributesOf(e->raw, e->st);
    folder.time = FileTimeOf(e->st.st_mtim.tv_sec, e->st.st_mtim.tv_nsec);
    const auto archive = archives.find(e);
    if (archive != archives.end()) {
      folder.attributes |= kAttrArchiveFile;
      folder.size = uint64_t(e->st.st_size);
    }
    if (m_kept != nullptr) {
      if (auto it = m_kept->folderComments.find(path); it != m_kept->folderComments.end())
        folder.commentSlot = writer.AddComment(it->second);
      if (auto it = m_kept->folderRatings.find(path); it != m_kept->folderRatings.end())
        folder.rating = it->second;
    }
    const uint32_t offset = writer.BeginFolder(folder);
    if (m_recordOffsets) m_folderOffsets[path] = offset;
    // An archive counts as a file in the progress totals. Its members are written in place of a
    // folder walk.
    if (archive != archives.end()) {
      ++m_counts.files;
      m_counts.bytes += folder.size;
      if (m_progress) m_progress(m_counts, raw);
      WriteArchiveMembers(archive->second, writer);
      writer.EndFolder();
      continue;
    }
    ++m_counts.folders;
    if (m_progress) m_progress(m_counts, raw);
    if (e->st.st_dev != m_device && !m_options.crossDevices) {
      // A mount point: the folder is listed, what is mounted there is not walked.
    } else if (depth + 1 >= kMaxDepth) {
      // The root is depth 0. A folder whose contents would reach depth kMaxDepth is written empty
      // and reported as skipped.
      Skip(raw, "folders nested deeper than " + std::to_string(kMaxDepth) + " levels");
    } else {
      // The recursive ScanFolder takes over the child fd and closes it.
      const int child = openat(folderFd, e->raw.c_str(), kOpenFolder);
      if (child < 0)
        Skip(raw, std::strerror(errno));
      else
        ScanFolder(child, raw, path, depth + 1, writer);
    }
    // Closes the BeginFolder above for every kind of folder, including mount points, skipped
    // folders and folders that could not be opened.
    writer.EndFolder();
  }
  // The duplicate that ReadEntries returned is closed only after every subfolder has been opened
  // from it.
  close(folderFd);
}

}  // namespace qv

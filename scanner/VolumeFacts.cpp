/*
 * Gathers facts about the volume holding a folder. ReadVolumeFacts resolves the folder's real
 * path, takes its sizes from statvfs and parses /proc/self/mountinfo. From those entries it picks
 * the mount whose device number matches the folder's and whose mount point is the longest one
 * containing the folder. Only when the folder is that mount point does it go on to the volume type
 * and name. The type comes from the file-system type and the device's removable flag in sysfs, and
 * the label and serial come from libblkid for /dev sources. Otherwise the type stays at its
 * default and the name stays the folder's own.
 */
#include "scanner/VolumeFacts.h"

#include <blkid/blkid.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace qv {
namespace {

// 2880 * 1024 bytes is the 2.88 MB limit of VolumeTypeOfFileSystem's floppy rule.
constexpr uint64_t kFloppyMax = 2880 * 1024;

constexpr std::array<std::string_view, 22> kNetworkFileSystems = {
    "nfs",         "nfs4",      "cifs",           "smb3",          "smbfs",      "ncpfs",
    "9p",          "afs",       "ceph",           "coda",          "lustre",     "gfs2",
    "ocfs2",       "glusterfs", "sshfs",          "davfs",         "fuse.sshfs", "fuse.davfs2",
    "fuse.rclone", "fuse.s3fs", "fuse.glusterfs", "fuse.curlftpfs"};

// Decodes the "\040"-style escapes of mountinfo fields.
std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // An escape needs a backslash and three octal digits, the first limited to 0..3 so the value
    // fits a byte; for example, "My\040Disk" becomes "My Disk".
    if (field[i] == '\\' && field.size() - i >= 4) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out += char((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::string ReadSmallFile(const std::string& path) {
  // A file that cannot be opened yields an empty string, since nothing is streamed.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool IsRemovable(unsigned major, unsigned minor) {
  const std::string base = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
  // A partition has no "removable" of its own; its disk is the folder above.
  for (const char* rel : {"/removable", "/../removable"}) {
    const std::string text = ReadSmallFile(base + rel);
    // Only the first character counts: '1' means removable, anything else does not. An empty or
    // missing file falls through to the disk's folder, and then to false.
    if (!text.empty()) return text[0] == '1';
  }
  return false;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The root folder has no last component, so "/" names it.
  return name.empty() ? "/" : name;
}

std::string BlkidTag(const char* tag, const std::string& device) {
  // A null cache makes libblkid probe the device directly; the returned string belongs to the
  // caller and is freed here.
  char* value = blkid_get_tag_value(nullptr, tag, device.c_str());
  if (value == nullptr) return {};
  std::string out(value);
  std::free(value);
  return out;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
      // Runs of spaces yield no empty fields.
      const size_t space = std::min(line.find(' ', at), line.size());
      if (space > at) fields.push_back(line.substr(at, space - at));
      at = space + 1;
    }
    // id parent major:minor root mountpoint options [optional...] - fstype source super
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // The search for "-" starts at field 6, after the six fixed fields; a line without both the
    // fstype and the source after it is skipped.
    if (fields.size() < 6 || dash + 2 >= fields.size()) continue;
    MountEntry e;
    const std::string devno(fields[2]);
    // The major:minor field is what ReadVolumeFacts matches against the folder's st_dev.
    if (std::sscanf(devno.c_str(), "%u:%u", &e.major, &e.minor) != 2) continue;
    e.mountPoint = Unescape(fields[4]);
    e.fsType = Unescape(fields[dash + 1]);
    e.source = Unescape(fields[dash + 2]);
    entries.push_back(std::move(e));
  }
  return entries;
}

uint16_t VolumeTypeOfFileSystem(std::string_view fsType, bool removable, uint64_t capacity) {
  if (fsType == "iso9660" || fsType == "udf") return 5;
  for (std::string_view net : kNetworkFileSystems)
    if (fsType == net) return 4;
  if (fsType == "tmpfs" || fsType == "ramfs") return 6;
  // A capacity of 0, left when statvfs failed, never counts as a floppy.
  if (removable && capacity != 0 && capacity <= kFloppyMax) return 2;
  return 3;
}

uint32_t SerialFromUuid(std::string_view uuid) {
  std::string hex;
  for (char c : uuid)
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
  if (hex.size() < 8) return 0;
  // For example, "ABCD-1234" gives ABCD1234, used whole, while 16 digits keep their last 8 and a
  // 32-digit UUID keeps its first 8.
  const std::string digits = hex.size() == 16 ? hex.substr(8) : hex.substr(0, 8);
  return uint32_t(std::strtoul(digits.c_str(), nullptr, 16));
}

bool ReadVolumeFacts(const std::string& path, VolumeFacts* facts, std::string* error) {
  char real[PATH_MAX];
  struct stat st {};
  if (realpath(path.c_str(), real) == nullptr || stat(real, &st) != 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = path + ": not a folder";
    return false;
  }
  const std::string folder = real;
  *facts = {};
  facts->name = BaseName(folder);
  struct statvfs vfs {};
  if (statvfs(real, &vfs) == 0) {
    // f_blocks and f_bavail count f_frsize units and are widened to 64 bits before multiplying;
    // f_bavail is the space open to unprivileged users.
    facts->capacity = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    facts->freeBytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
  }
  // The mount holding the folder: same device, longest mount point above the folder.
  const MountEntry* mount = nullptr;
  const auto entries = ParseMountInfo(ReadSmallFile("/proc/self/mountinfo"));
  for (const MountEntry& e : entries) {
    if (e.major != major(st.st_dev) || e.minor != minor(st.st_dev)) continue;
    // The "/" appended to the mount point keeps "/mnt/a" from matching the folder "/mnt/ab".
    const bool above =
        e.mountPoint == "/" || folder == e.mountPoint || folder.rfind(e.mountPoint + "/", 0) == 0;
    // ">=" lets a later entry of equal length win, so of several mounts stacked on one point the
    // last listed is taken.
    if (above && (mount == nullptr || e.mountPoint.size() >= mount->mountPoint.size())) mount = &e;
  }
  if (mount == nullptr) return true;  // a hard disk named after the folder
  facts->fileSystem = mount->fsType;
  facts->mountPoint = mount->mountPoint;
  facts->device = mount->source;
  facts->isMountPoint = folder == mount->mountPoint;
  // Below a mount point the folder is only part of a volume, so the type, label and serial stay at
  // their defaults.
  if (!facts->isMountPoint) return true;
  facts->type = VolumeTypeOfFileSystem(mount->fsType, IsRemovable(mount->major, mount->minor),
                                       facts->capacity);
  // Only sources under /dev/ are looked up through libblkid.
  if (mount->source.rfind("/dev/", 0) == 0) {
    facts->label = BlkidTag("LABEL", mount->source);
    facts->serial = SerialFromUuid(BlkidTag("UUID", mount->source));
  }
  if (!facts->label.empty()) facts->name = facts->label;
  return true;
}

}  // namespace qv

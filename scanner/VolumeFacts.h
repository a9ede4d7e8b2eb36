// Facts about the volume a source folder lies on: its mount (from
// /proc/self/mountinfo), label and serial number (libblkid), type (from the file-system
// type), and sizes (statvfs).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One line of /proc/self/mountinfo.
struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string mountPoint;  // octal escapes decoded
  std::string fsType;      // "ext4", "fuse.sshfs" ...
  std::string source;      // "/dev/sda1", "server:/export" ...
};

// The entries of a mountinfo text; lines that do not parse are left out.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The volume type (CVolumeRecord.h) of a file-system type: iso9660 and udf a CD/DVD,
// network file systems network, tmpfs and ramfs a RAM disk, a removable device of at
// most 2.88 MB a floppy, anything else a hard disk.
uint16_t VolumeTypeOfFileSystem(std::string_view fsType, bool removable, uint64_t capacity);

// The 32-bit serial number in a file system's UUID text: the 8 digits of "ABCD-1234"
// (FAT), the low 32 bits of 16 digits (NTFS), else the first 8 hex digits; 0 when there
// are fewer than 8.
uint32_t SerialFromUuid(std::string_view uuid);

struct VolumeFacts {
  std::string name;  // UTF-8: the label of a mounted volume, else the folder's name
  uint16_t type = 3;
  std::string label;  // UTF-8, from libblkid; "" when unknown
  uint32_t serial = 0;
  std::string fileSystem;
  uint64_t capacity = 0;
  uint64_t freeBytes = 0;
  std::string mountPoint;
  std::string device;
  bool isMountPoint = false;
  uint64_t UsedBytes() const { return capacity > freeBytes ? capacity - freeBytes : 0; }
};

// Facts for the folder `path` (resolved to its real path). A folder that is not a
// mount point is a hard-disk volume named after the folder. False with `error` when
// the folder cannot be examined.
bool ReadVolumeFacts(const std::string& path, VolumeFacts* facts, std::string* error);

}  // namespace qv

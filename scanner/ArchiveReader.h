// Reading the member list of an archive through libarchive, as a stream: nothing is
// written to disk, and an archive inside an archive is read straight from its parent's
// data. zip, 7z, rar, tar (with any compression libarchive knows), cpio, iso9660, cab
// and lzh. Hostile archives are bounded: a member count per archive file (nested ones
// included), a nesting depth and the bytes read out of members to look into them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv {

// One member (or a folder implied by the members' paths). Children are keyed by the
// name as the archive spells it, so they come out in byte order.
struct ArchiveNode {
  bool folder = false;
  bool archive = false;  // a nested archive whose members are the children
  uint64_t size = 0;
  uint64_t time = 0;  // FILETIME; 0 when the archive records none
  uint16_t attributes = 0x20;
  std::map<std::string, ArchiveNode> children;
};

struct ArchiveLimits {
  int depth = 4;  // archives inside archives looked into, the outer one being 1
  uint64_t maxMembers = 100000;
  uint64_t maxNestedBytes = uint64_t(1) << 30;
};

struct ArchiveResult {
  bool ok = false;
  std::string reason;                 // why the archive cannot be catalogued (when !ok)
  std::vector<std::string> warnings;  // nested archives left closed, caps reached
  uint64_t members = 0;
};

// True when the name's extension is one of the archive kinds read here.
bool LooksLikeArchive(const std::string& name);

// Reads the archive open as `fd` (not closed here) into `root`'s children.
ArchiveResult ReadArchive(int fd, const ArchiveLimits& limits, ArchiveNode* root);

}  // namespace qv

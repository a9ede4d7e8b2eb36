// The installer's file list of a staged product: every folder (flags 0x02) before its
// contents, files (0x21) by name with size and CRC-32, then the overrides of the
// product's list file applied.
//
// List file, one entry a line ("#" starts a comment), fields separated by blanks,
// texts in double quotes:
//   NAME FLAGS ["SHORTCUT" ["ARGUMENTS" [ICON]]] [last] [unchecked]
//   @icons PREFIX
// "last" moves the entry to the end (in the order of the list file); "unchecked" gives
// it the size 0xFFFFFFFF (not checked) and no checksum, and it need not be staged yet.
// "@icons" names the theme icon prefix: every entry with a shortcut flag needs
// share/icons/hicolor/<size>/apps/PREFIX-<file>-<icon>.png (or .svg) in the stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct PackEntry {
  uint32_t flags = 0;
  std::string name;
  uint32_t size = 0;
  uint32_t checksum = 0;
  std::string shortcut;
  std::string arguments;
  uint32_t icon = 0;
};

// Walks `stage` and applies `listText`; false with a reason in *error.
bool BuildProductList(const std::string& stage, const std::string& listText,
                      std::vector<PackEntry>* out, std::string* error);
// The list as C initialisers of InstallFileEntry, one a line.
std::string ProductListSource(const std::vector<PackEntry>& entries);
// CRC-32 and size of a file; false when it cannot be read.
bool ChecksumFile(const std::string& path, uint32_t* crc, uint64_t* size);

}  // namespace qv

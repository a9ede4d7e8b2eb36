/*
 * Builds the installer's file list for a staged product. Walk lists the stage recursively in
 * sorted order, with each folder before its contents and each file with its size and CRC-32 from
 * ChecksumFile. BuildProductList then reads the list text line by line. A matching walked entry is
 * replaced in place by the line's flags, shortcut, arguments and icon, and entries marked "last"
 * are moved to the end. BadName checks names both from the walk and from the list.
 * ProductListSource writes the result as escaped C initialisers.
 */
#include "tools/qvpack/ProductList.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/Crc32.h"

namespace qv {
namespace {

constexpr size_t kNameMax = 259;  // a char[260] field with its terminator

// Rejects names that are empty, start with "/", are too long, or have an empty, "." or ".." part.
// For example, "a//b" and "x/../y" fail and "bin/app" passes.
bool BadName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.size() > kNameMax) return true;
  std::stringstream parts(name);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == "." || part == "..") return true;
  }
  return false;
}

// Appends the entries of folder `relative` below `stage` (empty means the stage itself). Each
// subfolder's entry is followed directly by the entries inside it, so every folder comes before
// its contents.
bool Walk(const std::string& stage, const std::string& relative, std::vector<PackEntry>* out,
          std::string* error) {
  const std::string folder = relative.empty() ? stage : stage + "/" + relative;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    *error = "cannot read " + folder;
    return false;
  }
  std::vector<std::string> names;
  while (dirent* d = ::readdir(dir)) {
    const std::string n = d->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(dir);
  // Sorted so the list is the same on every run, whatever order readdir returns.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    const std::string name = relative.empty() ? n : relative + "/" + n;
    if (BadName(name)) {
      *error = "name not allowed in a file list: " + name;
      return false;
    }
    struct stat st {};
    // lstat does not follow links, so a symbolic link is neither a folder nor a file and stops the
    // walk with an error.
    if (::lstat((stage + "/" + name).c_str(), &st) != 0) {
      *error = "cannot read " + name;
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      PackEntry folderEntry;
      folderEntry.flags = 0x02;
      folderEntry.name = name;
      out->push_back(folderEntry);
      if (!Walk(stage, name, out, error)) return false;
    } else if (S_ISREG(st.st_mode)) {
      PackEntry e;
      e.flags = 0x21;
      e.name = name;
      uint64_t size = 0;
      // 0xFFFFFFFF is the size that marks an unchecked entry, so a staged file must be smaller
      // than that. A file of 4 GiB - 1 bytes or more fails.
      if (!ChecksumFile(stage + "/" + name, &e.checksum, &size) || size >= 0xFFFFFFFFull) {
        *error = "cannot read or too large: " + name;
        return false;
      }
      e.size = uint32_t(size);
      out->push_back(e);
    } else {
      *error = "neither a file nor a folder: " + name;
      return false;
    }
  }
  return true;
}

// Splits a line into blank-separated words; "..." is one word (quotes removed).
std::vector<std::string> Words(const std::string& line, bool* ok) {
  std::vector<std::string> words;
  size_t i = 0;
  *ok = true;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (line[i] == '"') {
      // A quoted word ends at the next quote, and "" gives an empty word. A bare word runs to the
      // next blank and keeps any quotes inside it.
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        *ok = false;
        return {};
      }
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = line.find_first_of(" \t", i);
      if (end == std::string::npos) end = line.size();
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// True when any subfolder of share/icons/hicolor in the stage contains apps/ICON.png or
// apps/ICON.svg as a regular file.
bool HasIcon(const std::string& stage, const std::string& icon) {
  const std::string base = stage + "/share/icons/hicolor";
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* d = ::readdir(dir)) {
    for (const char* ext : {".png", ".svg"}) {
      struct stat st {};
      const std::string path = base + "/" + d->d_name + "/apps/" + icon + ext;
      if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found = true;
    }
  }
  ::closedir(dir);
  return found;
}

bool ParseNumber(const std::string& text, uint32_t* value) {
  char* end = nullptr;
  // Base 0 means "0x21" is read as hex, "041" as octal and "33" as decimal. Trailing characters or
  // a value above 32 bits are rejected.
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || v > 0xFFFFFFFFul) return false;
  *value = uint32_t(v);
  return true;
}

std::string Escape(const std::string& text) {
  std::string out;
  char buffer[8];
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // Always three octal digits, so a following digit cannot join the escape. Byte 0x0A followed
      // by '1' gives "\0121".
      std::snprintf(buffer, sizeof(buffer), "\\%03o", c);
      out += buffer;
    } else {
      out += char(c);
    }
  }
  return out;
}

}  // namespace

// Reads the file in 64 KiB chunks, chaining the CRC from a start value of 0. On a read error the
// outputs are left untouched.
bool ChecksumFile(const std::string& path, uint32_t* crc, uint64_t* size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> buffer(1 << 16);
  uint32_t value = 0;
  uint64_t total = 0;
  ssize_t n;
  while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
    value = Crc32(buffer.data(), size_t(n), value);
    total += uint64_t(n);
  }
  ::close(fd);
  if (n < 0) return false;
  *crc = value;
  *size = total;
  return true;
}

bool BuildProductList(const std::string& stage, const std::string& listText,
                      std::vector<PackEntry>* out, std::string* error) {
  std::vector<PackEntry> entries;
  // The stage is walked first. Every list line then edits or adds to the walked entries.
  if (!Walk(stage, "", &entries, error)) return false;
  std::vector<PackEntry> last;
  std::string iconPrefix;
  std::stringstream lines(listText);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Everything from the first '#' is dropped, including a '#' inside quotes.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    bool ok = true;
    std::vector<std::string> w = Words(line, &ok);
    auto fail = [&](const std::string& why) {
      *error = "list line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (!ok) return fail("unterminated quote");
    if (w.empty()) continue;
    if (w[0] == "@icons") {
      if (w.size() != 2) return fail("@icons takes one prefix");
      iconPrefix = w[1];
      continue;
    }
    if (w.size() < 2 || BadName(w[0])) return fail("entry needs a relative NAME and FLAGS");
    bool moveLast = false, unchecked = false;
    // The keywords are removed from the end in any order, but only while more than two words
    // remain, so NAME and FLAGS always stay.
    while (w.size() > 2 && (w.back() == "last" || w.back() == "unchecked")) {
      (w.back() == "last" ? moveLast : unchecked) = true;
      w.pop_back();
    }
    PackEntry e;
    e.name = w[0];
    if (!ParseNumber(w[1], &e.flags)) return fail("FLAGS is not a number");
    if (w.size() > 2) e.shortcut = w[2];
    if (w.size() > 3) e.arguments = w[3];
    if (w.size() > 4 && !ParseNumber(w[4], &e.icon)) return fail("ICON is not a number");
    if (w.size() > 5) return fail("too many fields");
    if (e.shortcut.size() > kNameMax || e.arguments.size() > kNameMax) return fail("text too long");
    // Found by exact name among the walked entries.
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const PackEntry& x) { return x.name == e.name; });
    if (found != entries.end()) {
      e.size = found->size;
      e.checksum = found->checksum;
      // A "last" entry leaves its walked position and is appended after all walked entries at the
      // end.
      if (moveLast) entries.erase(found);
    } else if (!unchecked) {
      return fail("not in the stage: " + e.name);
    }
    // "unchecked" overrides the walked size and checksum even when the file is staged.
    if (unchecked) {
      e.size = 0xFFFFFFFF;
      e.checksum = 0;
    }
    // Entries with any of the bits 0x18 need a theme icon. For example, with @icons "qv", the name
    // "bin/viewer" and icon 2, the lookup is qv-viewer-2.png or .svg.
    if (e.flags & 0x18) {
      const size_t slash = e.name.rfind('/');
      const std::string file = slash == std::string::npos ? e.name : e.name.substr(slash + 1);
      const std::string icon = iconPrefix + "-" + file + "-" + std::to_string(e.icon);
      if (iconPrefix.empty() || !HasIcon(stage, icon)) return fail("missing icon " + icon);
    }
    if (moveLast) {
      last.push_back(e);
    } else if (found != entries.end()) {
      *found = e;
    } else {
      // As a result, an entry missing from the stage must be marked both unchecked and last.
      return fail("only a \"last\" entry may be missing from the stage: " + e.name);
    }
  }
  // The "last" entries come after all walked ones, in the order of the list file.
  entries.insert(entries.end(), last.begin(), last.end());
  *out = std::move(entries);
  return true;
}

std::string ProductListSource(const std::vector<PackEntry>& entries) {
  std::string out = "// Written by qvpack: the product's file list.\n";
  char buffer[64];
  for (const PackEntry& e : entries) {
    // Each entry becomes one line, e.g. {0x21, "bin/app", 0x00001000, 0x1A2B3C4D, "", "", 0},
    std::snprintf(buffer, sizeof(buffer), "{0x%02X, \"", e.flags);
    out += buffer;
    out += Escape(e.name);
    std::snprintf(buffer, sizeof(buffer), "\", 0x%08X, 0x%08X, \"", e.size, e.checksum);
    out += buffer;
    out += Escape(e.shortcut) + "\", \"" + Escape(e.arguments) + "\", ";
    out += std::to_string(e.icon) + "},\n";
  }
  return out;
}

}  // namespace qv

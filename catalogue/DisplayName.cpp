#include "catalogue/DisplayName.h"

#include <array>
#include <cstdlib>

#include "catalogue/CFolderNode.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Registry.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

// The inverse of the code page's lower-case table (each upper-case letter has one
// lower-case letter there, so the inverse is exact). Kept per thread and rebuilt
// when the code page in force changes, so no lock is needed.
const std::array<uint8_t, 256>& UpperTable() {
  thread_local const uint8_t* builtFor = nullptr;
  thread_local std::array<uint8_t, 256> table{};
  const uint8_t* lower = CodePageLowerTable();
  if (builtFor != lower) {
    for (int c = 0; c < 256; ++c) table[size_t(c)] = uint8_t(c);
    for (int c = 0; c < 256; ++c)
      if (lower[c] != c) table[lower[c]] = uint8_t(c);
    builtFor = lower;
  }
  return table;
}

}  // namespace

std::string ViewerSectionKey(std::string_view section) {
  std::string key = kViewerRegistryRoot;
  if (!section.empty()) {
    key += '\\';
    key += section;
  }
  return key;
}

uint32_t ReadViewerDword(std::string_view section, std::string_view name, uint32_t fallback) {
  const auto value =
      Registry::Instance().GetValue(Hive::CurrentUser, ViewerSectionKey(section), name);
  if (!value) return fallback;
  if (value->type == kRegDword && value->data.size() == 4) {
    return uint32_t(value->data[0]) | uint32_t(value->data[1]) << 8 |
           uint32_t(value->data[2]) << 16 | uint32_t(value->data[3]) << 24;
  }
  if (value->type == kRegSz) {  // a number written as text still counts
    const std::string text(value->data.begin(), value->data.end());
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str()) return uint32_t(n);
  }
  return fallback;
}

uint32_t ShowSetting() { return ReadViewerDword("Settings", "Show", kShowAsStored); }

std::string UpperCodePageString(std::string_view s) {
  const std::array<uint8_t, 256>& upper = UpperTable();
  std::string out(s);
  for (char& c : out) c = char(upper[uint8_t(c)]);
  return out;
}

std::string DisplayName(std::string_view name, bool folder, uint32_t show) {
  switch (show) {
    case kShowLower:
      return FoldCodePageString(name);
    case kShowUpper:
      return UpperCodePageString(name);
    case kShowCapitalized: {
      std::string s = FoldCodePageString(name);
      if (!s.empty()) s[0] = char(UpperTable()[uint8_t(s[0])]);
      return s;
    }
    case kShowFoldersUpper:
      return folder ? UpperCodePageString(name) : FoldCodePageString(name);
    default:
      return std::string(name);
  }
}

std::string FolderDisplayName(const CFolderNode& folder, uint32_t show) {
  const std::string name =
      DisplayName(folder.m_name, (folder.m_attributes & kAttrDirectory) != 0, show);
  return folder.IsArchive() ? Format(Str(359).c_str(), name.c_str()) : name;
}

}  // namespace qv

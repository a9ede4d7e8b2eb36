/*
 * Reads and writes the mask-group list with CIniFile: a header section holds the count, and
 * sections named by index hold each group's name and masks. It also owns the program-wide list and
 * builds a group's menu text.
 */
#include "search/MaskGroup.h"

#include "platform/Registry.h"
#include "resources/viewer/ViewerStrings.h"
#include "search/CIniFile.h"

namespace qv {
namespace {

constexpr size_t kMenuMaskChars = 120;
constexpr uint32_t kStrEllipsis = 435;

// SectionName(3) gives "group3".
std::string SectionName(size_t index) { return "group" + std::to_string(index); }

}  // namespace

std::string MaskGroupsPath() { return Registry::Instance().Dir() + "/masks.cfg"; }

bool LoadMaskGroups(const std::string& path, std::vector<MaskGroup>* groups) {
  groups->clear();
  CIniFile ini;
  const auto loaded = ini.Load(path);
  // A missing file is not an error; any other failed load returns false with the list already
  // cleared.
  if (loaded == CIniFile::LoadResult::kMissing) return true;
  if (loaded != CIniFile::LoadResult::kOk) return false;
  // A file without header/count reads as 0 groups, since GetInt falls back to 0.
  const uint32_t count = ini.GetInt("header", "count");
  for (uint32_t i = 0; i < count; ++i) {
    const std::string section = SectionName(i);
    if (!ini.HasSection(section)) break;
    groups->push_back({ini.GetString(section, "name"), ini.GetString(section, "masks"), 0});
  }
  return true;
}

bool SaveMaskGroups(const std::string& path, const std::vector<MaskGroup>& groups) {
  CIniFile ini;
  // Written with "%lu" and read back with GetInt, so the count's 32 bits survive the round trip.
  ini.SetUInt("header", "count", uint32_t(groups.size()));
  for (size_t i = 0; i < groups.size(); ++i) {
    ini.Set(SectionName(i), "name", groups[i].name);
    ini.Set(SectionName(i), "masks", groups[i].masks);
  }
  return ini.Save(path);
}

std::vector<MaskGroup>& MaskGroups() {
  // Function-local static: created on first call and shared by every caller.
  static std::vector<MaskGroup> groups;
  return groups;
}

std::string MaskGroupMenuText(const MaskGroup& group) {
  std::string masks = group.masks;
  // The cut counts bytes: a 130-byte text keeps 120 bytes and then string 435.
  if (masks.size() > kMenuMaskChars) {
    masks.resize(kMenuMaskChars);
    masks += Str(kStrEllipsis);
  }
  return group.name + " (" + masks + ")";
}

}  // namespace qv

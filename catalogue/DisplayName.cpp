#include "catalogue/DisplayName.h"

#include "catalogue/CFolderNode.h"
#include "catalogue/ViewerSettings.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {

uint32_t ShowSetting() {
  ViewerSettings settings;
  LoadSettings(&settings);
  return settings.show;
}

std::string DisplayName(std::string_view name, bool folder, uint32_t show) {
  switch (show) {
    case kShowLower:
      return FoldCodePageString(name);
    case kShowUpper:
      return UpperCodePageString(name);
    case kShowCapitalized: {
      std::string s = FoldCodePageString(name);
      if (!s.empty()) s[0] = UpperCodePageString(s.substr(0, 1))[0];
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

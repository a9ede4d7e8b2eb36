/*
 * Loads and saves the viewer settings through a table that pairs each profile value name with a
 * pointer to its member, so loading and saving walk one list in one order, with the folder string
 * handled after the integers. Settings() hands out one function-local record shared by the whole
 * program.
 */
#include "catalogue/ViewerSettings.h"

#include <iterator>

#include "catalogue/Profile.h"

namespace qv {
namespace {

struct IntValue {
  const char* name;
  uint32_t ViewerSettings::*member;
};

// Registry order of the integer values; "Default QVD Folder" is written after them.
constexpr IntValue kIntValues[] = {
    {"Sort", &ViewerSettings::sort},
    {"Sort Type", &ViewerSettings::sortType},
    {"Show", &ViewerSettings::show},
    {"ViewType", &ViewerSettings::viewType},
    {"Only Bytes", &ViewerSettings::onlyBytes},
    {"Show System Icons", &ViewerSettings::showSystemIcons},
    {"Show Files", &ViewerSettings::showFiles},
    {"Show Folders", &ViewerSettings::showFolders},
    {"Show Archives", &ViewerSettings::showArchives},
    {"Show Thumbnails", &ViewerSettings::showThumbnails},
    {"Hide Trash", &ViewerSettings::hideTrash},
    {"One Click Activate", &ViewerSettings::oneClickActivate},
    {"Auto-adjust Name Column Width", &ViewerSettings::autoAdjustNameColumn},
    {"Show Tooltips", &ViewerSettings::showTooltips},
    {"Show Maximized", &ViewerSettings::showMaximized},
    {"Detect File Status", &ViewerSettings::detectFileStatus},
    {"Reload Last QVD At Startup", &ViewerSettings::reloadLastQvdAtStartup},
    {"Standard Dialog Font", &ViewerSettings::standardDialogFont},
};

constexpr const char* kDefaultFolderValue = "Default QVD Folder";

}  // namespace

void LoadSettings(ViewerSettings* settings) {
  for (const IntValue& v : kIntValues) {
    // The current value is passed as the default, so a missing value keeps it.
    settings->*v.member = GetProfileInt(kSettingsSection, v.name, settings->*v.member);
  }
  std::string folder = GetProfileString(kSettingsSection, kDefaultFolderValue,
                                        settings->defaultQvdFolder);
  // Cut to kMaxDefaultFolder (255) bytes.
  if (folder.size() > kMaxDefaultFolder) folder.resize(kMaxDefaultFolder);
  settings->defaultQvdFolder = folder;
}

bool SaveSettings(const ViewerSettings& settings) {
  for (const IntValue& v : kIntValues) {
    // The first failed write returns at once; later values and the folder string are not written.
    if (!WriteProfileInt(kSettingsSection, v.name, settings.*v.member)) return false;
  }
  return WriteProfileString(kSettingsSection, kDefaultFolderValue, settings.defaultQvdFolder);
}

ViewerSettings& Settings() {
  // Created on the first call and shared by every caller after it.
  static ViewerSettings settings;
  return settings;
}

}  // namespace qv

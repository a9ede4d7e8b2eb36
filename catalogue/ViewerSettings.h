// ViewerSettings: the viewer's options, section "Settings" of the application profile.
// Read once at start-up (and written straight back so that every value exists with
// its default); written again only when the options change.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

struct ViewerSettings {
  uint32_t sort = 0;          // "Sort": 0 name, 1 size, 2 extension, 3 time, 4 rating
  uint32_t sortType = 0;      // "Sort Type": 0 ascending, 1 descending
  uint32_t show = 0;          // "Show": letter case of displayed names (0..4)
  uint32_t viewType = 3;      // "ViewType": 0 large icons, 1 small icons, 2 list, 3 details
  uint32_t onlyBytes = 0;     // "Only Bytes"
  uint32_t showSystemIcons = 1;
  uint32_t showFiles = 1;
  uint32_t showFolders = 1;
  uint32_t showArchives = 1;
  uint32_t showThumbnails = 1;
  uint32_t hideTrash = 0;
  uint32_t oneClickActivate = 0;
  uint32_t autoAdjustNameColumn = 1;
  uint32_t showTooltips = 1;
  uint32_t showMaximized = 1;
  uint32_t detectFileStatus = 0;
  std::string defaultQvdFolder = ".";  // at most 255 characters
  uint32_t reloadLastQvdAtStartup = 1;
  uint32_t standardDialogFont = 0;
};

inline constexpr const char* kSettingsSection = "Settings";
inline constexpr size_t kMaxDefaultFolder = 255;

// Reads every value; a missing value keeps the record's default.
void LoadSettings(ViewerSettings* settings);
// Writes every value in table order; stops at the first write that fails.
bool SaveSettings(const ViewerSettings& settings);

// The program-wide settings record.
ViewerSettings& Settings();

}  // namespace qv

/*
 * Gives stored names the viewer's letter case by mapping each byte through the code page's lower
 * or upper table, so a displayed name always has the stored name's length. WriteDisplayName copies
 * names as stored itself and hands every other case to WriteCasedName; DisplayName and
 * FolderDisplayName build strings on top of it.
 */
#include "catalogue/DisplayName.h"

#include <cstring>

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

char* WriteCasedName(char* out, std::string_view name, bool folder, uint32_t show) {
  const uint8_t* table = nullptr;
  switch (show) {
    case kShowLower:
    case kShowCapitalized:
      table = CodePageLowerTable();
      break;
    case kShowUpper:
      table = CodePageUpperTable();
      break;
    case kShowFoldersUpper:
      table = folder ? CodePageUpperTable() : CodePageLowerTable();
      break;
    // Unknown "Show" values copy the bytes unchanged, like kShowAsStored.
    default:
      if (!name.empty()) std::memcpy(out, name.data(), name.size());
      return out + name.size();
  }
  for (size_t i = 0; i < name.size(); ++i) out[i] = char(table[uint8_t(name[i])]);
  // Capitalizing lowers every byte first, then raises the first one: "hELLO" becomes "Hello".
  if (show == kShowCapitalized && !name.empty())
    out[0] = char(CodePageUpperTable()[uint8_t(out[0])]);
  return out + name.size();
}

std::string DisplayName(std::string_view name, bool folder, uint32_t show) {
  // Sized to the stored name, because the case tables map one byte to one byte.
  std::string out(name.size(), '\0');
  WriteDisplayName(out.data(), name, folder, show);
  return out;
}

std::string FolderDisplayName(const CFolderNode& folder, uint32_t show) {
  const std::string name =
      DisplayName(folder.m_name, (folder.m_attributes & kAttrDirectory) != 0, show);
  // An archive's display name is formatted into string 359.
  return folder.IsArchive() ? Format(Str(359).c_str(), name.c_str()) : name;
}

}  // namespace qv

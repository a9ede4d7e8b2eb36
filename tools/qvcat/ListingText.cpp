#include "tools/qvcat/ListingText.h"

#include "catalogue/CFolderNode.h"
#include "catalogue/Contents.h"
#include "catalogue/Description.h"
#include "catalogue/DisplayName.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace qvcat {
namespace {

constexpr size_t kCommentCell = 1024;

bool Setting(const char* name, uint32_t fallback) {
  return qv::ReadViewerDword("Settings", name, fallback) != 0;
}

std::string DateTime(uint64_t fileTime) {
  if (fileTime == 0) return {};
  return qv::FormatDate(fileTime) + " " + qv::FormatTime(fileTime);
}

std::string CrLfToComma(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ", ";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string TypeName(const CFileItem& row) {
  if (row.m_attributes & kAttrDirectory) return qv::Str(141);
  const size_t dot = row.m_name.rfind('.');
  if (dot == std::string::npos || dot + 1 == row.m_name.size()) return qv::Str(143);
  std::string ext = row.m_name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return ext + " " + qv::Str(143);
}

std::string Attributes(uint32_t a) {
  std::string s = "-----";
  if (a & kAttrReadOnly) s[0] = 'r';
  if (a & kAttrArchiveBit) s[1] = 'a';
  if (a & kAttrHidden) s[2] = 'h';
  if (a & kAttrSystem) s[3] = 's';
  if (a & kAttrCompressed) s[4] = 'c';
  return s;
}

}  // namespace

ListingSettings LoadListingSettings() {
  ListingSettings s;
  s.show = qv::ShowSetting();
  s.onlyBytes = Setting("Only Bytes", 0);
  s.showFiles = Setting("Show Files", 1);
  s.showFolders = Setting("Show Folders", 1);
  s.showArchives = Setting("Show Archives", 1);
  s.hideTrash = Setting("Hide Trash", 0);
  return s;
}

std::vector<std::string> VolumeCells(CCatalogueFile& file, const CVolumeRecord& volume) {
  std::string comment;
  if (volume.HasComments())
    comment = CrLfToComma(ReadCommentSlot(file, volume, 0).value_or(std::string()));
  return {volume.m_name,
          qv::FormatNumber(volume.m_fileCount),
          qv::FormatNumber(volume.m_folderCount),
          qv::FormatSize(volume.m_totalSize),
          DateTime(volume.m_addedTime),
          comment};
}

std::vector<std::string> FileCells(CCatalogueFile& file, const CVolumeRecord& volume,
                                   const CFileItem& row, const ListingSettings& settings) {
  std::string name =
      qv::DisplayName(row.m_name, (row.m_attributes & kAttrDirectory) != 0, settings.show);
  if (row.HasContents()) name.insert(0, 1, '*');
  std::string rating = row.m_rating != 0 ? qv::Format(qv::Str(388).c_str(), row.m_rating) : "";
  std::string size = row.HasUnknownSize() ? qv::Str(449)
                     : settings.onlyBytes ? qv::FormatNumber(row.m_size)
                                          : qv::FormatSize(row.m_size);
  std::string text;
  if (row.IsFolderRow() ? row.m_commentSlot != 0 && volume.HasComments() : row.HasDescription())
    ReadDescription(file, &volume, row, &text);
  return {name,
          rating,
          size,
          TypeName(row),
          DateTime(row.m_time),
          Attributes(row.m_attributes),
          OneLineText(text, kCommentCell)};
}

}  // namespace qvcat

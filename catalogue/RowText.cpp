/*
 * Builds the text of one table cell for folder contents, category contents and the volume list,
 * from the entry's fields and the viewer's string table. FileRowText is the base: CategoryRowText
 * reuses it for an embedded entry's name, rating, size and time, and both share the comment
 * flattening with VolumeRowText. Comment and type-name texts come from callbacks, so an empty
 * callback leaves the comment cell empty and makes the type cell fall back to the built-in type
 * text.
 */
#include "catalogue/RowText.h"

#include <array>
#include <cstring>

#include "catalogue/CFileItem.h"
#include "catalogue/CFolderNode.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/CategoryList.h"
#include "catalogue/Description.h"
#include "catalogue/DisplayName.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

std::string DateTime(uint64_t time) {
  if (time == 0) return {};
  return Format("%s %s", FormatDate(time).c_str(), FormatTime(time).c_str());
}

}  // namespace

char* WriteAttributeLetters(char* out, uint32_t a) {
  // The letters of every combination of the five attributes, by the index of the bits
  // r 0x01, h 0x02, s 0x04 (bits 0-2 as they are), a 0x20 (bit 3) and c 0x800 (bit 4).
  static_assert(kAttrReadOnly == 0x01 && kAttrHidden == 0x02 && kAttrSystem == 0x04 &&
                kAttrArchiveBit == 0x20 && kAttrCompressed == 0x800);
  // The 32 strings are built once at compile time, and the letters come out in the order r, a, h,
  // s, c.
  static constexpr auto kLetters = [] {
    std::array<std::array<char, kAttributeLetters>, 32> table{};
    for (uint32_t i = 0; i < 32; ++i)
      table[i] = {(i & 1) ? 'r' : '-', (i & 8) ? 'a' : '-', (i & 2) ? 'h' : '-',
                  (i & 4) ? 's' : '-', (i & 16) ? 'c' : '-'};
    return table;
  }();
  // Packs the five bits into 0-31: 0x20 shifted right by 2 becomes 0x08, and 0x800 shifted right
  // by 7 becomes 0x10. For 0x21 (read-only and archive) the index is 9 and the text "ra---". Other
  // bits are ignored.
  const uint32_t index = (a & 0x07) | ((a >> 2) & 0x08) | ((a >> 7) & 0x10);
  std::memcpy(out, kLetters[index].data(), kAttributeLetters);
  return out + kAttributeLetters;
}

void AppendAttributeLetters(std::string& out, uint32_t a) {
  char letters[kAttributeLetters];
  out.append(letters, size_t(WriteAttributeLetters(letters, a) - letters));
}

std::string AttributeLetters(uint32_t a) {
  std::string out;
  AppendAttributeLetters(out, a);
  return out;
}

bool IsParentRow(const CFileItem& item) {
  // The ".." row is recognised by its name, an entry position of 0 and not being a folder row, so
  // an entry named ".." with a nonzero position is a normal row.
  return item.m_name == ".." && item.m_entryPos == 0 && !item.IsFolderRow();
}

bool IsFolderLike(const CFileItem& item) {
  return item.IsFolderRow() || (item.m_attributes & kAttrDirectory) != 0;
}

std::string JoinLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR followed by LF is joined, and a lone CR or LF is copied as it is, so "a\r\nb"
    // gives "a, b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ", ";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FileRowText(const CFileItem& item, int column, const RowTextOptions& options,
                        const TypeNameFn& typeName, const CommentFn& comment) {
  if (IsParentRow(item)) return column == kColName ? std::string("..") : std::string();
  const bool folder = IsFolderLike(item);
  // With files hidden, only folder rows and directories keep their texts.
  if (!options.showFiles && !folder) return {};
  switch (column) {
    case kColName: {
      std::string name =
          DisplayName(item.m_name, (item.m_attributes & kAttrDirectory) != 0, options.show);
      return item.HasContents() ? "*" + name : name;
    }
    case kColRating:
      return item.m_rating ? Format(Str(388).c_str(), unsigned(item.m_rating)) : "";
    case kColSize:
      if (item.HasUnknownSize()) return Str(449);
      return options.onlyBytes ? FormatNumber(item.m_size) : FormatSize(item.m_size);
    case kColType: {
      if (options.showSystemIcons && typeName) {
        std::string t = typeName(item);
        if (!t.empty()) return t;
      }
      // A folder row that is not an archive, or a directory entry without a folder row, gets
      // string 141; archives and files fall through to the extension.
      if (item.IsFolderRow() ? !item.m_folder->IsArchive() : (item.m_attributes & kAttrDirectory))
        return Str(141);
      std::string_view ext = Extension(item.m_name);
      if (ext.empty()) return Str(143);
      // The upper-cased extension goes before string 143; without an extension, string 143 stands
      // alone.
      return Format("%s %s", UpperCodePageString(ext).c_str(), Str(143).c_str());
    }
    case kColTime:
      return DateTime(item.m_time);
    case kColAttr:
      return AttributeLetters(item.m_attributes);
    case kColComment:
      return comment ? OneLineText(comment(item), kCellBuffer) : std::string();
    default:
      return {};
  }
}

std::string VolumeRowText(const CVolumeRecord& v, int column, const VolumeCommentFn& comment) {
  switch (column) {
    case kVolName:
      return v.m_name;
    case kVolFiles:
      return FormatNumber(v.m_fileCount);
    case kVolFolders:
      return FormatNumber(v.m_folderCount);
    case kVolSize:
      return FormatSize(v.m_totalSize);
    case kVolTime:
      return DateTime(v.m_addedTime);
    case kVolComment: {
      if (!comment) return {};
      std::string text = JoinLines(comment(v));
      // The joined text is cut to kCellBuffer - 4, that is 256 bytes.
      if (text.size() > kCellBuffer - 4) text.resize(kCellBuffer - 4);
      return text;
    }
    default:
      return {};
  }
}

std::string CategoryRowText(const CategoryRow& row, int column, const RowTextOptions& options,
                            const CategoryCommentFn& comment) {
  const CCategoryItem* ref = row.Reference();
  // No reference means a subcategory, which shows only its name.
  if (!ref) return column == kCatName ? row.Name() : std::string();
  RowTextOptions shown = options;
  // Forced on so that file references get their texts even while folder contents hide files.
  shown.showFiles = true;
  switch (column) {
    case kCatName: return FileRowText(ref->m_item, kColName, shown, {}, {});
    case kCatRating:
      return ref->IsVolume() ? std::string() : FileRowText(ref->m_item, kColRating, shown, {}, {});
    case kCatSize: return FileRowText(ref->m_item, kColSize, shown, {}, {});
    case kCatTime: return FileRowText(ref->m_item, kColTime, shown, {}, {});
    case kCatVolume: return ref->m_volumeName;
    case kCatPath: return DisplayName(ref->m_path, true, options.show);
    case kCatComment: {
      if (!comment) return {};
      if (!ref->IsVolume()) return OneLineText(comment(row), kCellBuffer);
      std::string text = JoinLines(comment(row));  // as the volume list shows it
      if (text.size() > kCellBuffer - 4) text.resize(kCellBuffer - 4);
      return text;
    }
    default: return {};
  }
}

std::string DescribeEntry(const CFileItem& item, uint32_t show) {
  std::string text = DisplayName(item.m_name, (item.m_attributes & kAttrDirectory) != 0, show);
  text += ": ";
  if (item.m_attributes & kAttrDirectory) text += Str(141) + ", ";
  // An unknown size is written as 0.
  text += FormatNumber(item.HasUnknownSize() ? 0 : item.m_size);
  text += ", " + FormatDate(item.m_time) + ", " + FormatTime(item.m_time) + ", ";
  text += AttributeLetters(item.m_attributes);
  return text;
}

}  // namespace qv

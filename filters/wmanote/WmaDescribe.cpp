/*
 * Builds the text description of a Windows Media file from the attributes an already-read ASF
 * header holds. DescribeWma looks each name of the kAttributes table up in the header in table
 * order. It keeps bitrate, duration, title, author and album apart for the summary line, and
 * appends every other attribute present to a details block in that same order. ValueText turns one
 * attribute value into text by its type and is also used for title, author and album.
 */
#include "filters/wmanote/WmaDescribe.h"

#include "filters/common/FilterFile.h"
#include "filters/common/FilterSettings.h"
#include "filters/common/FilterText.h"

namespace qv::wma {
namespace {

using filter::FormatText;
using filter::LoadText;

// String entry ids passed to LoadText; the labels of the attributes in kAttributes use the same
// numbering.
constexpr uint32_t kStrBinary = 5, kStrDetails = 6, kStrLength = 9, kStrBitrate = 10;
constexpr uint32_t kStrTitle = 17, kStrAuthor = 18, kStrAlbum = 22, kStrYes = 38, kStrNo = 39;

enum class Use { kBitrate, kDuration, kTitle, kAuthor, kAlbum, kDetail };

// Looks an attribute up by name. The label is the text entry for its details line, and the use
// decides where its value goes.
struct Attribute {
  const char* name;
  uint32_t label;
  Use use;
};

// Read in this order; the details follow it.
constexpr Attribute kAttributes[] = {
    {"Bitrate", 10, Use::kBitrate},
    {"Duration", 9, Use::kDuration},
    {"Seekable", 11, Use::kDetail},
    {"Stridable", 12, Use::kDetail},
    {"Broadcast", 13, Use::kDetail},
    {"Is_Protected", 14, Use::kDetail},
    {"Is_Trusted", 15, Use::kDetail},
    {"Signature_Name", 16, Use::kDetail},
    {"Title", 17, Use::kTitle},
    {"Author", 18, Use::kAuthor},
    {"Description", 19, Use::kDetail},
    {"Rating", 20, Use::kDetail},
    {"Copyright", 21, Use::kDetail},
    {"WM/AlbumTitle", 22, Use::kAlbum},
    {"WM/Track", 23, Use::kDetail},
    {"WM/PromotionURL", 24, Use::kDetail},
    {"WM/AlbumCoverURL", 25, Use::kDetail},
    {"WM/Genre", 26, Use::kDetail},
    {"WM/Year", 27, Use::kDetail},
    {"WM/MCDI", 28, Use::kDetail},
    {"BannerImageType", 29, Use::kDetail},
    {"BannerImageData", 30, Use::kDetail},
    {"BannerImageURL", 31, Use::kDetail},
    {"CopyrightURL", 32, Use::kDetail},
    {"NSC_Name", 33, Use::kDetail},
    {"NSC_Address", 34, Use::kDetail},
    {"NSC_Phone", 35, Use::kDetail},
    {"NSC_Email", 36, Use::kDetail},
    {"NSC_Description", 37, Use::kDetail},
};

// Only a string or binary value can be empty. Numbers and booleans are kept even when zero or
// false.
bool IsEmpty(const AsfValue& v) {
  return (v.type == AsfType::kString && v.text.empty()) ||
         (v.type == AsfType::kBinary && v.length == 0);
}

}  // namespace

std::string ValueText(const AsfValue& value) {
  switch (value.type) {
    case AsfType::kString:
      return value.text;
    case AsfType::kBinary:
      return FormatText(LoadText(kStrBinary, 0), static_cast<unsigned long>(value.length));
    case AsfType::kBool:
      return LoadText(value.number ? kStrYes : kStrNo, 0);
    case AsfType::kGuid: {
      // Any GUID value not exactly 16 bytes long gives an empty text.
      if (value.text.size() != 16) return std::string();
      const auto* p = reinterpret_cast<const uint8_t*>(value.text.data());
      // The first three GUID fields are read little-endian (4, 2 and 2 bytes), and the last 8
      // bytes are copied as they stand.
      FilterGuid guid{filter::LoadLe32(p), filter::LoadLe16(p + 4), filter::LoadLe16(p + 6), {}};
      for (int i = 0; i < 8; ++i) guid.data4[i] = p[8 + i];
      return filter::GuidString(guid);
    }
    case AsfType::kDword:
    case AsfType::kQword:
    case AsfType::kWord:
      return std::to_string(value.number);
  }
  // A type not handled by the switch gives an empty text.
  return std::string();
}

std::string DescribeWma(const CAsfHeader& header, bool noDetails) {
  std::string bitrate, length, title, author, album, details;
  details.reserve(1024);
  for (const Attribute& a : kAttributes) {
    const AsfValue* value = header.Find(a.name);
    if (!value || IsEmpty(*value)) continue;
    switch (a.use) {
      case Use::kBitrate:
        // Counted in bits per second and shown in thousands, truncated: 128000 gives "128", which
        // later becomes ", 128kbps".
        bitrate = std::to_string(value->number / 1000);
        break;
      case Use::kDuration:
        // Divides by 10,000,000 to get whole seconds, as for ASF's 100-nanosecond units:
        // 1,234,567,890 gives 123 seconds.
        length = filter::DurationText(value->number / 10000000);
        break;
      case Use::kTitle:
        title = ValueText(*value);
        break;
      case Use::kAuthor:
        author = ValueText(*value);
        break;
      case Use::kAlbum:
        album = ValueText(*value);
        break;
      case Use::kDetail:
        details += LoadText(a.label, 1);
        details += ' ';
        details += ValueText(*value);
        details += "\r\n";
        break;
    }
  }

  std::string text;
  text.reserve(1024);
  // With no author, title or album, the summary is the length alone. Otherwise the length appears
  // only in parentheses after a title, e.g. "A - T (length) - B, 128kbps".
  if (author.empty() && title.empty() && album.empty()) {
    text = length;
  } else {
    text = author;
    if (!title.empty()) text += " - " + title + " (" + length + ")";
    if (!album.empty()) text += " - " + album;
  }
  if (!bitrate.empty()) text += ", " + bitrate + "kbps";
  text += "\r\n";
  if (noDetails) return text;

  text += "\r\n";
  text += LoadText(kStrDetails, 0);
  text += "\r\n\r\n";
  // The bitrate and length lines are written even when those texts are empty.
  text += FormatText(LoadText(kStrBitrate, 0), bitrate.c_str());
  text += "\r\n";
  text += FormatText(LoadText(kStrLength, 0), length.c_str());
  text += "\r\n";
  // Pointers to the strings let one loop write the title, author and album lines without copying
  // the strings.
  for (auto [entry, value] : {std::pair{kStrTitle, &title}, std::pair{kStrAuthor, &author},
                              std::pair{kStrAlbum, &album}}) {
    text += "\r\n";
    text += FormatText(LoadText(entry, 0), value->c_str());
  }
  text += "\r\n\r\n";
  // The other attributes come last, each already ending in CRLF.
  text += details;
  return text;
}

}  // namespace qv::wma

/*
 * Builds display text from the VQF texts: a summary of author, " - title " and " - album" (each
 * only when present), then, unless noDetails, a string-table heading and one CRLF-ended line per
 * non-empty row in kVqfRows order.
 */
#include "filters/vqfnote/VqfDescribe.h"

#include "filters/common/FilterText.h"

namespace qv::vqf {
namespace {

constexpr uint32_t kStrDetails = 23;
constexpr size_t kRowName = 0, kRowAuthor = 1, kRowAlbum = 2;

}  // namespace

std::string DescribeVqf(const VqfTexts& v, bool noDetails) {
  using qv::filter::FormatText;
  using qv::filter::LoadText;
  std::string text;
  text.reserve(1024);
  text += v.texts[kRowAuthor];
  if (!v.texts[kRowName].empty()) text += FormatText(" - %s ", v.texts[kRowName].c_str());
  if (!v.texts[kRowAlbum].empty()) text += FormatText(" - %s", v.texts[kRowAlbum].c_str());
  text += "\r\n";
  if (noDetails) return text;
  text += "\r\n";
  text += LoadText(kStrDetails, 0);
  text += "\r\n\r\n";
  for (size_t row = 0; row < kVqfRowCount; ++row) {
    const std::string& value = v.texts[row];
    if (value.empty()) continue;
    const char* id = kVqfRows[row].id;
    if (kVqfRows[row].label != 0) {
      // Labelled rows use the loaded string as the format, with the text as its only argument;
      // other rows print as, e.g., "LYRC: words".
      text += FormatText(LoadText(kVqfRows[row].label, 0), value.c_str());
    } else {
      text += FormatText("%c%c%c%c: %s", id[0], id[1], id[2], id[3], value.c_str());
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace qv::vqf

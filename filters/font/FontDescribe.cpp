/*
 * Builds a font's description text from its decoded names. Each Row pairs a text id for LoadText
 * with a name identifier that indexes FontNames. Line writes one "label value" line and skips
 * empty names. DescribeFont uses only the short rows, or the line rows followed by blocks in which
 * the label and the value each take their own line.
 */
#include "filters/font/FontDescribe.h"

#include "filters/common/FilterText.h"

namespace qv::font {
namespace {

using filter::LoadText;

struct Row {
  uint32_t label;
  int id;  // name identifier
};

constexpr Row kShortRows[] = {{5, 4}, {10, 5}, {11, 0}};
constexpr Row kLines[] = {{5, 4}, {6, 1}, {7, 2}, {9, 3}, {8, 6}, {10, 5}, {20, 16}, {21, 17}};
constexpr Row kBlocks[] = {{14, 8}, {15, 9},  {16, 12}, {13, 10}, {11, 0},
                           {12, 7}, {19, 13}, {18, 14}, {17, 11}};
constexpr uint32_t kStrPreviewSize = 22;

void Line(std::string* text, const Row& row, const FontNames& names) {
  // row.id must stay below kNameCount (21); the tables here reach at most 17.
  const std::string& value = names[size_t(row.id)];
  if (value.empty()) return;
  *text += LoadText(row.label, 0);
  *text += ' ';
  *text += value;
  *text += "\r\n";
}

}  // namespace

std::string DescribeFont(const FontNames& names, bool noDetails) {
  std::string text;
  text.reserve(1024);
  if (noDetails) {
    for (const Row& row : kShortRows) Line(&text, row, names);
  } else {
    for (const Row& row : kLines) Line(&text, row, names);
    for (const Row& row : kBlocks) {
      const std::string& value = names[size_t(row.id)];
      if (value.empty()) continue;
      text += "\r\n";
      text += LoadText(row.label, 0);
      text += "\r\n";
      text += value;
      text += "\r\n";
    }
  }
  // Always appended, so a font whose rows are all empty still yields "\r\n".
  text += "\r\n";
  return text;
}

std::string PreviewSizeLine(int size) {
  // Followed by two CR LF, which leaves a blank line after it.
  return std::string(LoadText(kStrPreviewSize, 0)) + " " + std::to_string(size) + "\r\n\r\n";
}

}  // namespace qv::font

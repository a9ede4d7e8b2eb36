/*
 * Text helpers that the export formats share: markup escaping driven by a byte look-up table, size
 * texts, comment cleaning, the version text and the catalogue's file name. Both comment cleaners
 * run ReplaceCrLf first and then swap single bytes in place. EscapeMarkup and EscapeHtml reserve
 * 16 extra bytes and hand the work to AppendEscapedMarkup.
 */
#include "export/ExportFormat.h"

#include <array>

#include "catalogue/CFileItem.h"
#include "catalogue/CFolderNode.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/DisplayName.h"
#include "catalogue/RowText.h"
#include "catalogue/ViewerSettings.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

// The program's version number: major in the low byte, minor in the next.
constexpr uint32_t kProgramVersion = 0x1E03;
constexpr uint32_t kMsgUnknownSize = 449;

std::string ReplaceCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only the CR LF pair becomes "; ", and a lone CR or LF is kept, so "x\r\ny" gives "x; y".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "; ";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

ExportOptions LoadExportOptions() {
  ViewerSettings settings;
  // All the viewer settings are read, but only "Show" and "Only Bytes" are kept; "Only Bytes"
  // counts as true for any non-zero value.
  LoadSettings(&settings);
  ExportOptions options;
  options.show = settings.show;
  options.onlyBytes = settings.onlyBytes != 0;
  return options;
}

void AppendEscapedMarkup(std::string& out, std::string_view text, bool html) {
  // The bytes that may need an entity; every other byte costs one look-up.
  static constexpr auto kMaybe = [] {
    std::array<bool, 256> maybe{};
    // 0xA9 is flagged in both modes; without `html` the switch finds no entity for it, so it stays
    // in the pending run.
    for (uint8_t c : {'"', '&', '<', '>', '\xA9'}) maybe[c] = true;
    return maybe;
  }();
  size_t done = 0;  // bytes of `text` already in `out`
  for (size_t i = 0; i < text.size(); ++i) {
    if (!kMaybe[uint8_t(text[i])]) continue;
    const char* entity = nullptr;
    switch (text[i]) {
      case '"':
        entity = "&quot;";
        break;
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      default:
        if (html && uint8_t(text[i]) == 0xA9) entity = "&copy;";
        break;
    }
    if (entity == nullptr) continue;
    // The unescaped bytes since `done` are copied in one append before the entity, so "a<b"
    // appends "a", then "&lt;", and "b" after the loop.
    out.append(text.data() + done, i - done);
    out += entity;
    done = i + 1;
  }
  out.append(text.data() + done, text.size() - done);
}

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  AppendEscapedMarkup(out, text, false);
  return out;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  AppendEscapedMarkup(out, text, true);
  return out;
}

void AppendSizeText(std::string& out, uint64_t size, bool bytesOnly) {
  // kUnknownSize is tested first, so it shows message 449 even with `bytesOnly`.
  if (size == kUnknownSize)
    out += Str(kMsgUnknownSize);
  else if (bytesOnly)
    AppendNumber(out, size);
  else
    AppendSize(out, size);
}

std::string SizeText(uint64_t size, bool bytesOnly) {
  std::string out;
  AppendSizeText(out, size, bytesOnly);
  return out;
}

const std::string& VolumeTypeName(uint32_t type) { return Str(VolumeTypeStringId(uint16_t(type))); }

std::string CleanVolumeComment(std::string_view text) {
  std::string out = ReplaceCrLf(text);
  for (char& c : out)
    if (c == '\t') c = ' ';
  return out;
}

std::string CleanItemComment(std::string_view text, char separator) {
  std::string out = ReplaceCrLf(text);
  // A space separator is skipped because replacing a space with a space would change nothing.
  if (separator != ' ')
    for (char& c : out)
      if (c == separator) c = ' ';
  return out;
}

std::string ProgramVersionText() {
  const unsigned long major = kProgramVersion & 0xFF;
  const unsigned long minor = (kProgramVersion >> 8) & 0xFF;
  const int third = int((kProgramVersion >> 16) & 0xFF);
  const unsigned long top = (kProgramVersion >> 24) & 0xFF;
  // 0x1E03 gives major 3, minor 0x1E = 30, a third byte of 0 shown as '0' and a top byte of 0, so
  // "3.30.00".
  return Format("%lu.%02lu.%c%lu", major, minor, third ? char(third) : '0', top);
}

std::string CatalogueFileName(std::string_view path) {
  // Both kinds of slash count: "C:\data\Disk.qvd" keeps "Disk.qvd" before folding, and a path
  // without a slash is folded whole.
  const size_t slash = path.find_last_of("/\\");
  return FoldCodePageString(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace qv

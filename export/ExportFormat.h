// Texts that every export format shares: message numbers, the viewer settings that
// change what is written, markup escaping, sizes, attributes, comment
// cleaning and the program's version text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

enum ExportWhat : uint32_t {
  kWhatCurrentVolumes = 103,
  kWhatChosenVolumes = 104,
  kWhatWholeDatabase = 105,
  kWhatCurrentCategory = 500,
  kWhatAllCategories = 501,
};

enum ExportFormat : uint32_t {
  kFormatTab = 106,
  kFormatSeparator = 373,
  kFormatHtml = 485,
  kFormatXml = 486,
};

enum : uint32_t {
  kMsgNoVolumeChosen = 155,
  kMsgExportBeginFailed = 176,
  kMsgExportDone = 177,
  kMsgExporting = 271,
  kMsgTargetCreateError = 288,
  kMsgTextHeader = 372,
  kMsgNoChoice = 264,
  kMsgEmptySeparator = 374,
  kMsgCategoryVolume = 471,
  kMsgGeneratedBy = 488,
  kMsgFolderCreateError = 489,
  kMsgDefaultCharset = 494,
  kMsgThumbnailsOnly = 498,
  kMsgShowDetails = 499,
  kMsgPageNumberTaken = 510,
  kMsgProductAddress = 383,
  kMsgProgramTitle = 57344,
};

// The viewer settings (section "Settings") that the text formats follow.
struct ExportOptions {
  uint32_t show = 0;       // "Show": letter case of names
  bool onlyBytes = false;  // "Only Bytes": sizes as grouped byte counts
};
ExportOptions LoadExportOptions();

// '"', '&', '<', '>' as "&quot;", "&amp;", "&lt;", "&gt;"; every other byte unchanged.
std::string EscapeMarkup(std::string_view text);
// The same, and the byte 0xA9 as "&copy;" (HTML pages).
std::string EscapeHtml(std::string_view text);
// EscapeMarkup (or with `html` EscapeHtml) appended to `out`.
void AppendEscapedMarkup(std::string& out, std::string_view text, bool html = false);

// "?" for an unknown size; grouped bytes with `bytesOnly`, else the scaled size.
std::string SizeText(uint64_t size, bool bytesOnly);
void AppendSizeText(std::string& out, uint64_t size, bool bytesOnly);
// The display name of a volume type ("Jiný" for unknown types).
const std::string& VolumeTypeName(uint32_t type);

// Volume comments: CR LF -> "; ", TAB -> ' '.
std::string CleanVolumeComment(std::string_view text);
// Folder and file comments: CR LF -> "; ", then `separator` -> ' ' (unless it is ' ').
std::string CleanItemComment(std::string_view text, char separator);

// The program's version text, "3.30.00".
std::string ProgramVersionText();
// The name and extension of `path`, lowered with the code page's folding.
std::string CatalogueFileName(std::string_view path);

}  // namespace qv

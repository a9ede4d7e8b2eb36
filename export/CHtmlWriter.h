// CHtmlWriter: the HTML format of the special export, a small static site:
//
//   out.htm                      the main page: the exported volumes
//   out/                         created by Begin; must not exist yet
//     %08X.htm, %08Xt.htm        details and thumbnails page of each volume and folder
//     %08X.jpg                   thumbnails (JPEG bytes of the description blocks)
//     *.png                      the fifteen icons (with "Icons")
//
// Page numbers: a volume's identity (its file area position); a folder adds its
// entry's position relative to the volume's tree start; a category folder adds its
// number within the export to the pseudo-volume's identity (0). Only these numbers
// reach file names: nothing of a catalogue name does.
//
// Nodes collect the tree; EndFolder writes the current node's two pages (children
// sorted as the file list sorts), frees its children and returns to its parent;
// Finish writes the main page. Pages are HTML 4.0 Transitional, upper-case tags,
// CR LF line ends, assembled in memory and written in one piece each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "export/ExportWriter.h"
#include "export/HtmlNode.h"

namespace qv {

// Registry section "HTML Exporter".
struct HtmlExporterConfig {
  uint32_t sort = 0;              // "Sort": 0 name, 1 size, 2 extension, 3 time, 4 rating
  uint32_t ascending = 0;         // "Ascending": 0 ascending, 1 descending
  uint32_t columns = 0xFFFFFFFF;  // "Columns": 1 name, 2 rating, 4 size, 8 date and time,
                                  // 0x10 attributes, 0x20 comment
  uint32_t icons = 1;             // "Icons"
  uint32_t thumbnails = 1;        // "Thumbnails"
  uint32_t bytesOnly = 0;         // "Bytes Only"
  int32_t fontSize = 1;           // "Font Size", kMinFontSize .. kMaxFontSize
  std::string charset;            // "Charset"; default DefaultCharset()

  static constexpr int32_t kMinFontSize = -2;
  static constexpr int32_t kMaxFontSize = 6;
  static constexpr size_t kMaxCharsetLength = 100;

  // Values out of range read as their defaults ("Font Size" is clamped); a charset
  // is kept as stored (the pages escape it).
  static HtmlExporterConfig Load();
  bool Save() const;
};

inline constexpr char kHtmlExporterSection[] = "HTML Exporter";

// The charset that names the code page in force: "Windows-1250" (string 494) by
// default, "Windows-1252" under code page 1252.
std::string DefaultCharset();
// A charset name as the configuration dialog takes it: 1 to 100 of the letters,
// digits and "-_.:".
bool IsValidCharset(std::string_view charset);

class CHtmlWriter : public ExportWriter {
 public:
  CHtmlWriter();
  ~CHtmlWriter() override;

  bool Begin(const std::string& path, const std::string& catalogueName, bool categories) override;
  bool Volume(const CVolumeRecord& volume, const std::string& comment) override;
  bool Folder(const CFileItem& entry, const std::string& comment, const std::string& path) override;
  bool File(const CFileItem& item, const std::string& comment, const std::string& thumbnail,
            const std::string& path) override;
  bool EndFolder() override;
  bool ThumbnailName(const CFileItem& item, std::string* name) override;
  std::string ThumbnailFolder() const override { return m_folderPath; }
  bool WantsComments() override { return (m_config.columns & 0x20) != 0; }
  bool Finish() override;

  // "%08X.htm" / "%08Xt.htm".
  static std::string DetailsPageName(uint32_t page);
  static std::string ThumbnailsPageName(uint32_t page);
  const std::string& FolderPath() const { return m_folderPath; }

 private:
  // Page texts (HtmlPages.cpp).
  std::string Header(const std::string& title) const;
  std::string Footer() const;
  std::string Cell(const std::string& text) const;
  std::string ImageTag(const std::string& file, const std::string& prefix = {}) const;
  std::string NameCell(const HtmlNode* item, const HtmlNode& page, bool up) const;
  std::string LocationBlock(const HtmlNode& node, bool details) const;
  std::string Location(const HtmlNode& node, bool linked) const;
  std::string NodeIcon(const HtmlNode& node) const;
  std::string DetailsPage(const HtmlNode& node) const;
  std::string ThumbnailsPage(const HtmlNode& node) const;
  std::string MainPage() const;
  std::string ItemCells(const HtmlNode& child) const;
  std::string SizeCell(uint64_t size) const;

  void SortChildren(HtmlNode& node, bool volumes) const;
  bool WritePage(const std::string& path, const std::string& text) const;
  bool WriteIcons() const;
  HtmlNode* AddNode(HtmlNode::Kind kind, const std::string& comment);
  // Records the node's page number; a number already used marks the node pageTaken and
  // shows message 510 (false).
  bool ClaimPage(HtmlNode& node);

  HtmlExporterConfig m_config;
  uint32_t m_show = 0;
  std::unique_ptr<HtmlNode> m_root;
  HtmlNode* m_current = nullptr;
  HtmlNode* m_currentVolume = nullptr;
  std::string m_path;        // the main page as chosen
  std::string m_mainName;    // its name and extension
  std::string m_prefix;      // the subfolder's name and "/"
  std::string m_folderPath;  // the subfolder's path with "/"
  std::string m_catalogueName;
  // "<TD><FONT SIZE=\"n\">" of the configured font size (set by Begin)
  std::string m_cellStart = "<TD><FONT SIZE=\"1\">";
  bool m_categories = false;
  std::unordered_set<uint32_t> m_pages;  // page numbers of this export's nodes
};

}  // namespace qv

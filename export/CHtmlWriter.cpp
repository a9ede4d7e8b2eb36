/*
 * Exports a catalogue as HTML pages. Begin loads the settings, creates a subfolder beside the main
 * page and writes the icons. Volume and Folder open nodes of an HtmlNode tree, and File adds
 * leaves under the current node. Each EndFolder sorts the closed node's children, writes its
 * details and thumbnails pages named by its page number, then frees those children, so memory
 * holds only the open path and each level's direct entries. Finish sorts the volumes by name and
 * writes the main page; calls run Begin, then the nested opens and closes, then Finish.
 */
#include "export/CHtmlWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "catalogue/CFolderNode.h"
#include "catalogue/DisplayName.h"
#include "catalogue/ListSort.h"
#include "catalogue/Profile.h"
#include "export/ExportFormat.h"
#include "export/HtmlIcons.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

const std::string& Section() {
  static const std::string key = ViewerSectionKey(kHtmlExporterSection);
  return key;
}

int CreateFile(const std::string& path) {
  // O_NOFOLLOW refuses a symbolic link as the last path part, and O_TRUNC replaces any existing
  // file.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Writes all of `data` to `fd` and closes it; false on any failure.
bool WriteAndClose(int fd, const void* data, size_t size) {
  const bool ok = WriteAll(fd, data, size);
  // The descriptor is closed even when writing failed.
  return ::close(fd) == 0 && ok;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
  const int fd = CreateFile(path);
  return fd >= 0 && WriteAndClose(fd, data, size);
}

void ShowFolderError(const std::string& folder) {
  ShowMessageText(kMsgFolderCreateError,
                  Format(Str(kMsgFolderCreateError).c_str(), Utf8ToAnsi(folder).c_str()));
}

}  // namespace

HtmlExporterConfig HtmlExporterConfig::Load() {
  HtmlExporterConfig c;
  const char* s = kHtmlExporterSection;
  c.sort = ReadViewerDword(s, "Sort", c.sort);
  // Out-of-range stored values fall back to 0, while the font size is clamped into its range.
  if (c.sort > 4) c.sort = 0;
  c.ascending = ReadViewerDword(s, "Ascending", c.ascending);
  if (c.ascending > 1) c.ascending = 0;
  c.columns = ReadViewerDword(s, "Columns", c.columns);
  c.icons = ReadViewerDword(s, "Icons", c.icons);
  c.thumbnails = ReadViewerDword(s, "Thumbnails", c.thumbnails);
  c.bytesOnly = ReadViewerDword(s, "Bytes Only", c.bytesOnly);
  c.fontSize = std::clamp(int32_t(ReadViewerDword(s, "Font Size", uint32_t(c.fontSize))),
                          kMinFontSize, kMaxFontSize);
  c.charset = Registry::Instance()
                  .GetString(Hive::CurrentUser, Section(), "Charset")
                  .value_or(DefaultCharset());
  return c;
}

std::string DefaultCharset() {
  const int codePage = CodePage();
  // Code page 1252 gives "Windows-1252"; code page 1250 uses the message string instead.
  return codePage == 1250 ? Str(kMsgDefaultCharset) : "Windows-" + std::to_string(codePage);
}

bool IsValidCharset(std::string_view charset) {
  // Only letters, digits and - _ . : are accepted. "UTF-8" passes, while "utf 8" fails on the
  // space.
  if (charset.empty() || charset.size() > HtmlExporterConfig::kMaxCharsetLength) return false;
  for (const char c : charset) {
    const bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ascii && c != '-' && c != '_' && c != '.' && c != ':') return false;
  }
  return true;
}

bool HtmlExporterConfig::Save() const {
  Registry& r = Registry::Instance();
  const Hive h = Hive::CurrentUser;
  // The && chain stops at the first failed write, leaving any later values as they were.
  return r.SetDword(h, Section(), "Sort", sort) &&
         r.SetDword(h, Section(), "Ascending", ascending) &&
         r.SetDword(h, Section(), "Columns", columns) && r.SetDword(h, Section(), "Icons", icons) &&
         r.SetDword(h, Section(), "Thumbnails", thumbnails) &&
         r.SetDword(h, Section(), "Bytes Only", bytesOnly) &&
         r.SetDword(h, Section(), "Font Size", uint32_t(fontSize)) &&
         r.SetString(h, Section(), "Charset", charset);
}

CHtmlWriter::CHtmlWriter() = default;
CHtmlWriter::~CHtmlWriter() = default;

// Page names use eight uppercase hex digits: page 0x1A2B gives 00001A2B.htm, and 00001A2Bt.htm for
// its thumbnails.
std::string CHtmlWriter::DetailsPageName(uint32_t page) { return Format("%08X%s.htm", page, ""); }
std::string CHtmlWriter::ThumbnailsPageName(uint32_t page) {
  return Format("%08X%s.htm", page, "t");
}

bool CHtmlWriter::Begin(const std::string& path, const std::string& catalogueName,
                        bool categories) {
  m_config = HtmlExporterConfig::Load();
  m_cellStart = "<TD><FONT SIZE=\"" + std::to_string(m_config.fontSize) + "\">";
  m_show = LoadExportOptions().show;
  m_categories = categories;
  m_catalogueName = catalogueName;
  m_path = path;
  // "/out/cat.htm" gives the folder "/out/", the stem "cat" and pages in "/out/cat/".
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  m_mainName = path.substr(folder.size());
  const size_t dot = m_mainName.rfind('.');
  const std::string stem = dot == std::string::npos ? m_mainName : m_mainName.substr(0, dot);
  m_prefix = stem + "/";
  m_folderPath = folder + m_prefix;
  // Without an extension the subfolder would take the page's own name.
  if (stem.empty() || dot == std::string::npos || ::mkdir(m_folderPath.c_str(), 0755) != 0) {
    // An existing folder also ends here, because mkdir fails on it.
    ShowFolderError(m_folderPath);
    return false;
  }
  // lstat does not follow links, and the created path must be a directory that can be written and
  // searched.
  struct stat st {};
  if (::lstat(m_folderPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      ::access(m_folderPath.c_str(), W_OK | X_OK) != 0) {
    ShowFolderError(m_folderPath);
    return false;
  }
  if (m_config.icons && !WriteIcons()) return false;
  // Each export gets a fresh root, and m_pages is cleared so page numbers from an earlier export
  // don't count as taken.
  m_root = std::make_unique<HtmlNode>();
  m_pages.clear();
  m_current = m_root.get();
  m_currentVolume = nullptr;
  return true;
}

bool CHtmlWriter::WriteIcons() const {
  for (const HtmlIcon& icon : HtmlIcons()) {
    const int fd = CreateFile(m_folderPath + icon.fileName);
    if (fd < 0) continue;  // a file that cannot be created is passed over
    // A write or close failure stops the export, unlike a failed create.
    if (!WriteAndClose(fd, icon.data, icon.size)) return false;
  }
  return true;
}

HtmlNode* CHtmlWriter::AddNode(HtmlNode::Kind kind, const std::string& comment) {
  // This is null before Begin or after Finish, and every add then fails.
  if (m_current == nullptr) return nullptr;
  auto node = std::make_unique<HtmlNode>();
  node->parent = m_current;
  node->kind = kind;
  node->comment = comment;
  m_current->children.push_back(std::move(node));
  return m_current->children.back().get();
}

bool CHtmlWriter::Volume(const CVolumeRecord& volume, const std::string& comment) {
  HtmlNode* node = AddNode(HtmlNode::kVolume, comment);
  if (node == nullptr) return false;
  node->volume = std::make_unique<CVolumeRecord>(volume);
  // A volume's page number is its file area position in the catalogue.
  node->page = volume.m_fileArea;
  m_current = m_currentVolume = node;
  // The node stays in the tree even when its page is taken; EndFolder then skips writing its
  // pages.
  return ClaimPage(*node);
}

bool CHtmlWriter::ClaimPage(HtmlNode& node) {
  if (m_pages.insert(node.page).second) return true;
  // Page numbers are positions in the catalogue; a damaged catalogue can give two
  // nodes one number. The later node's pages would overwrite the earlier ones.
  node.pageTaken = true;
  ShowMessageText(kMsgPageNumberTaken, Format(Str(kMsgPageNumberTaken).c_str(),
                                              DetailsPageName(node.page).c_str(),
                                              node.Name().c_str()));
  return false;
}

bool CHtmlWriter::Folder(const CFileItem& entry, const std::string& comment,
                         const std::string& path) {
  HtmlNode* node = AddNode(HtmlNode::kItem, comment);
  if (node == nullptr) return false;
  node->item = entry;
  node->item.m_folder = nullptr;
  const uint32_t base = m_currentVolume != nullptr ? m_currentVolume->page : 0;
  // A volume page of 0x400 and an entry position of 0x20 give page 0x420.
  node->page = base + uint32_t(entry.m_entryPos);
  m_current = node;
  if (m_currentVolume != nullptr)
    Messages().Status(Format(Str(kMsgExporting).c_str(), (m_currentVolume->Name() + path).c_str()));
  return ClaimPage(*node);
}

bool CHtmlWriter::File(const CFileItem& item, const std::string& comment,
                       const std::string& thumbnail, const std::string&) {
  HtmlNode* node = AddNode(HtmlNode::kItem, comment);
  if (node == nullptr) return false;
  // Files become leaves, and m_current stays on the folder.
  node->item = item;
  node->item.m_folder = nullptr;
  node->thumbnail = thumbnail;
  return true;
}

bool CHtmlWriter::ThumbnailName(const CFileItem& item, std::string* name) {
  if (!m_config.thumbnails) return false;
  *name = Format("%08X.jpg", uint32_t(item.m_entryPos));
  return true;
}

bool CHtmlWriter::WritePage(const std::string& path, const std::string& text) const {
  if (WriteWholeFile(path, text.data(), text.size())) return true;
  ShowMessageText(kMsgExportBeginFailed, Str(kMsgExportBeginFailed));
  return false;
}

bool CHtmlWriter::EndFolder() {
  // Closing at the root does nothing; the root's page is written by Finish.
  if (m_current == nullptr || m_current == m_root.get()) return true;
  HtmlNode& node = *m_current;
  SortChildren(node, false);
  bool ok = true;
  if (!node.pageTaken) {
    ok = WritePage(m_folderPath + DetailsPageName(node.page), DetailsPage(node));
    // The thumbnails page is still attempted when the details page failed.
    ok = WritePage(m_folderPath + ThumbnailsPageName(node.page), ThumbnailsPage(node)) && ok;
  }
  // Children are freed once their pages are written. The node itself stays in its parent's list,
  // for use on the parent's pages.
  node.children.clear();
  node.children.shrink_to_fit();
  if (&node == m_currentVolume) m_currentVolume = nullptr;
  m_current = node.parent;
  // Closing a volume clears m_currentVolume, which is then looked up again among the ancestors.
  if (m_currentVolume == nullptr)
    for (HtmlNode* n = m_current; n != nullptr; n = n->parent)
      if (n->kind == HtmlNode::kVolume) m_currentVolume = n;
  return ok;
}

bool CHtmlWriter::Finish() {
  if (!m_root) return true;
  SortChildren(*m_root, true);
  const bool ok = WritePage(m_path, MainPage());
  // Resetting the root makes a second Finish do nothing and return true.
  m_root.reset();
  m_current = m_currentVolume = nullptr;
  return ok;
}

void CHtmlWriter::SortChildren(HtmlNode& node, bool volumes) const {
  // "Ascending": 0 ascending, 1 descending (like the file list's "Sort Type").
  const bool ascending = m_config.ascending == 0;
  auto& v = node.children;
  if (volumes) {
    // stable_sort keeps the order of addition for names that compare equal.
    std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) {
      const int c = CompareFolded(a->Name(), b->Name());
      return ascending ? c < 0 : c > 0;
    });
    return;
  }
  // The file list's folder-contents order, with its groups and keys.
  const int key = SortKeyFromSetting(m_config.sort);
  std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) {
    // Folder contents use the file list's row ordering, with the key taken from the Sort setting.
    return LessFileRow(a->item, b->item, key, ascending, {});
  });
}

}  // namespace qv

// The page texts of CHtmlWriter: header, footer, cells, name cells, location blocks,
// details, thumbnails and main pages.
#include <vector>

#include "catalogue/CFolderNode.h"
#include "catalogue/DisplayName.h"
#include "catalogue/RowText.h"
#include "export/CHtmlWriter.h"
#include "export/ExportFormat.h"
#include "export/HtmlIcons.h"
#include "platform/Format.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

// Every page starts from Header's string, so this reservation becomes the first buffer of each
// details and main page.
constexpr size_t kPageRoom = 128000;
// The extra room that the thumbnails page adds on top of Header's reservation.
constexpr size_t kThumbnailsPageRoom = 64000;
constexpr char kCrLf[] = "\r\n";

std::string LinkStart(const std::string& target) { return "<A HREF=\"" + target + "\">"; }
constexpr char kLinkEnd[] = "</A>";

// `bit` is the "Columns" mask bit that shows the column, `width` is its width in percent and
// `title` is the string number of its heading.
struct Column {
  uint32_t bit;
  int width;
  uint32_t title;
};
// The details table: name, rating, size, date and time, attributes, comment.
constexpr Column kColumns[] = {{0x01, 25, 134}, {0x02, 3, 387}, {0x04, 8, 135},
                               {0x08, 10, 137}, {0x10, 4, 138}, {0x20, 20, 303}};
// The main page: name, files, folders, size, time added, comment.
constexpr Column kMainColumns[] = {{0, 20, 134}, {0, 10, 139}, {0, 10, 1400},
                                   {0, 10, 135}, {0, 14, 137}, {0, 20, 303}};

// Directories and archive files are both treated as folders, so their names link to a details
// page.
bool IsFolderLike(uint32_t a) { return (a & (kAttrDirectory | kAttrArchiveFile)) != 0; }

}  // namespace

// Reserves kPageRoom so the page can grow by appending. `title` goes in as given and callers pass
// it escaped, while the stored charset is escaped here.
std::string CHtmlWriter::Header(const std::string& title) const {
  std::string h;
  h.reserve(kPageRoom);
  const char* lines[] = {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
                         "<HTML>", "<HEAD>"};
  for (const char* line : lines) h += std::string(line) + kCrLf;
  h += "<TITLE>" + title + "</TITLE>" + kCrLf;
  h += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + EscapeHtml(m_config.charset) +
       "\">" + kCrLf;
  h += std::string("<META NAME=\"description\" CONTENT=\"Quorvane Exported Document\">") + kCrLf;
  h += "<META NAME=\"generator\" CONTENT=\"Quorvane " + ProgramVersionText() + "\">" + kCrLf;
  const char* rest[] = {
      "</HEAD>",
      "<BODY TEXT=\"BLACK\" BGCOLOR=\"WHITE\" VLINK=\"GRAY\" ALINK=\"RED\" LINK=\"BLUE\">",
      "<TABLE WIDTH=\"100%\" BORDER=\"0\">",
      "<TR><TD WIDTH=\"100%\">",
      "<FONT FACE=\"TAHOMA, ARIAL, HELVETICA, SANS-SERIF\" SIZE=\"2\">",
      "<BR>"};
  for (const char* line : rest) h += std::string(line) + kCrLf;
  return h;
}

// Closes the footer's own font and table first, then the font and the outer table that Header
// opened.
std::string CHtmlWriter::Footer() const {
  std::string f = std::string("<HR>") + kCrLf +
                  "<TABLE BORDER=\"0\" WIDTH=\"100%\"><TR><TD ALIGN=\"RIGHT\" CELLSPACING=\"0\">" +
                  kCrLf + "<FONT SIZE=\"-2\">" + kCrLf;
  f += EscapeHtml(Str(kMsgGeneratedBy)) + " " + LinkStart(Str(kMsgProductAddress)) +
       EscapeHtml(Str(kMsgProgramTitle)) + " (" + ProgramVersionText() + ")" + kLinkEnd + kCrLf;
  const char* rest[] = {"</FONT>", "</TD></TR></TABLE>", "</FONT>", "</TD></TR></TABLE>", "</BODY>",
                        "</HTML>"};
  for (const char* line : rest) f += std::string(line) + kCrLf;
  return f;
}

// m_cellStart carries the configured font size; `text` is inserted as given, so callers escape it.
std::string CHtmlWriter::Cell(const std::string& text) const {
  std::string cell;
  cell.reserve(m_cellStart.size() + text.size() + 14);
  cell += m_cellStart;
  cell += text;
  cell += "</FONT></TD>";
  cell += kCrLf;
  return cell;
}

// `prefix` is needed only on the main page, which lies beside the subfolder that holds the icons.
std::string CHtmlWriter::ImageTag(const std::string& file, const std::string& prefix) const {
  return "<IMG ALIGN=\"MIDDLE\" BORDER=\"0\" SRC=\"" + prefix + file + "\">";
}

// The name cell of `item` (or of ".." when `up`) on a page of `page`; the text alone
// (no TD) — the callers wrap it.
std::string CHtmlWriter::NameCell(const HtmlNode* item, const HtmlNode& page, bool up) const {
  const uint32_t a = up ? 0 : item->Attributes();
  const std::string shown =
      up ? ".." : EscapeHtml(DisplayName(item->Name(), (a & kAttrDirectory) != 0, m_show));
  // Folders, archives, category folders, items with a thumbnail and the ".." entry can link; in a
  // category export, folders and archives stay unlinked.
  const bool linkable = up || IsFolderLike(a) || (a & kAttrCategoryRow) || !item->thumbnail.empty();
  const bool link = linkable && !(m_categories && !up && IsFolderLike(a));
  std::string target;
  // From a volume page, whose parent is the root, ".." leads out of the subfolder to the main
  // page; from a folder page it leads to the parent's details page. A file with a thumbnail links
  // to the JPEG itself.
  if (up)
    target = page.parent == nullptr || page.parent == m_root.get()
                 ? "../" + m_mainName
                 : DetailsPageName(page.parent->page);
  else if (!item->thumbnail.empty())
    target = item->thumbnail;
  else
    target = DetailsPageName(item->page);
  const std::string start = link ? LinkStart(target) : std::string();
  const std::string end = link ? kLinkEnd : "";
  if (m_config.icons) {
    const std::string icon = up ? "up.png" : ItemIconName(a, item->item.m_rating);
    // With icons, the icon and the name are two separate links to the same target.
    return start + ImageTag(icon) + end + "&nbsp;&nbsp;" + start + shown + end;
  }
  // Without icons a linked name is bracketed, for example "[docs]", and an unlinked name is plain.
  return link ? start + "[" + shown + "]" + end : shown;
}

std::string CHtmlWriter::NodeIcon(const HtmlNode& node) const {
  if (node.kind == HtmlNode::kVolume) return VolumeIconName(node.volume->m_type);
  const uint32_t a = node.Attributes();
  // A directory that is not an archive gets "foldero.png" on its own pages in place of its listing
  // icon.
  if ((a & kAttrDirectory) && !(a & kAttrArchiveFile)) return "foldero.png";
  return ItemIconName(a, node.item.m_rating);
}

// From the node's volume down to the node: each name and "/", linked or not.
std::string CHtmlWriter::Location(const HtmlNode& node, bool linked) const {
  std::vector<const HtmlNode*> chain;
  // Collects the nodes from this one up to the root, leaving the root out, then walks them
  // backwards so the volume comes first: volume "Disk" with folder "a" gives "Disk/a/".
  for (const HtmlNode* n = &node; n != nullptr && n->kind != HtmlNode::kRoot; n = n->parent)
    chain.push_back(n);
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const std::string name = EscapeHtml((*it)->Name());
    // When linked, each part leads to its own details page.
    text += linked ? LinkStart(DetailsPageName((*it)->page)) + name + kLinkEnd : name;
    text += "/";
  }
  return text;
}

std::string CHtmlWriter::LocationBlock(const HtmlNode& node, bool details) const {
  std::string b;
  if (m_config.icons) b += ImageTag("qvd.png") + "&nbsp;&nbsp;";
  // The catalogue name links one level up, to the main page beside the subfolder.
  b += LinkStart("../" + m_mainName) + EscapeHtml(m_catalogueName) + kLinkEnd + "<BR>" + kCrLf;
  if (m_config.icons) b += ImageTag(NodeIcon(node)) + "&nbsp;&nbsp;";
  // A volume shows its name alone; deeper nodes show the linked chain from Location.
  if (node.kind == HtmlNode::kVolume)
    b += LinkStart(DetailsPageName(node.page)) + EscapeHtml(node.Name()) + kLinkEnd;
  else
    b += Location(node, true);
  b += std::string("<BR><BR>") + kCrLf;
  // The details page links to its thumbnails page only when thumbnails or icons are on; the
  // thumbnails page always links back to the details page and closes the block with a rule.
  if (details) {
    if (m_config.thumbnails || m_config.icons)
      b += LinkStart(ThumbnailsPageName(node.page)) + EscapeHtml(Str(kMsgThumbnailsOnly)) +
           kLinkEnd + "<BR><BR>" + kCrLf;
  } else {
    b += LinkStart(DetailsPageName(node.page)) + EscapeHtml(Str(kMsgShowDetails)) + kLinkEnd +
         "<BR><BR>" + kCrLf + "<HR>" + kCrLf;
  }
  return b;
}

std::string CHtmlWriter::SizeCell(uint64_t size) const {
  return Cell(EscapeHtml(SizeText(size, m_config.bytesOnly != 0)));
}

std::string CHtmlWriter::ItemCells(const HtmlNode& child) const {
  const CFileItem& e = child.item;
  const bool volumeRef = (e.m_attributes & kAttrVolumeRow) != 0;
  const uint32_t columns = m_config.columns;
  std::string cells;
  // NameCell supplies the name cell; these cells follow in kColumns order, each only when its bit
  // is set. Rating 0 and volume references leave the rating cell empty.
  if (columns & 0x02)
    cells += Cell(e.m_rating == 0 || volumeRef ? std::string() : std::to_string(e.m_rating));
  if (columns & 0x04) cells += SizeCell(e.m_size);
  if (columns & 0x08) {
    std::string when;
    // Time first, then date, separated by one space.
    AppendTime(when, e.m_time);
    when += ' ';
    AppendDate(when, e.m_time);
    cells += Cell(EscapeHtml(when));
  }
  if (columns & 0x10) cells += Cell(AttributeLetters(e.m_attributes));
  if (columns & 0x20) cells += Cell(EscapeHtml(child.comment));
  return cells;
}

std::string CHtmlWriter::DetailsPage(const HtmlNode& node) const {
  // The configured font size as a decimal number, used for the heading cells.
  const std::string font = Format("%d", m_config.fontSize);
  std::string p = Header(EscapeHtml(Location(node, false)));
  p += LocationBlock(node, true);
  p += std::string("<TABLE WIDTH=\"100%\" BGCOLOR=\"WHITE\">") + kCrLf +
       "<TR BGCOLOR=\"#444444\">" + kCrLf;
  for (const Column& c : kColumns)
    if (m_config.columns & c.bit)
      p += "<TH WIDTH=\"" + Format("%d", c.width) + "%\" ALIGN=\"LEFT\"><FONT SIZE=\"" + font +
           "\" COLOR=\"WHITE\"><B>" + EscapeHtml(Str(c.title)) + "</B></FONT></TH>" + kCrLf;
  p += std::string("</TR>") + kCrLf;
  const bool nameColumn = (m_config.columns & 0x01) != 0;
  // The first row holds the ".." link; when the name column is off, the row is empty.
  p += std::string("<TR>") + kCrLf + (nameColumn ? Cell(NameCell(nullptr, node, true)) : "") +
       "</TR>" + kCrLf;
  for (const auto& child : node.children) {
    // When fewer than 4096 bytes are left, the buffer grows by another kPageRoom, so long listings
    // reallocate seldom.
    if (p.capacity() - p.size() < 4096) p.reserve(p.capacity() + kPageRoom);
    p += std::string("<TR>") + kCrLf;
    if (nameColumn) p += Cell(NameCell(child.get(), node, false));
    // In a category export, category folder rows carry only the name cell.
    if (!(m_categories && (child->Attributes() & kAttrCategoryRow))) p += ItemCells(*child);
    p += std::string("</TR>") + kCrLf;
  }
  p += "</TABLE>";
  return p + Footer();
}

std::string CHtmlWriter::ThumbnailsPage(const HtmlNode& node) const {
  const std::string font = Format("%d", m_config.fontSize);
  // Wraps a name cell in the configured font; every link is relative to this page's node.
  auto nameText = [&](const HtmlNode* item, bool up) {
    return "<FONT SIZE=\"" + font + "\">" + NameCell(item, node, up) + "</FONT>";
  };
  std::string p = Header(EscapeHtml(Location(node, false)));
  p.reserve(p.size() + kThumbnailsPageRoom);
  p += LocationBlock(node, false);
  p += std::string("<TABLE><TD>") + kCrLf;
  // The ".." link comes first, as on the details page.
  p += "<TR><TD><BR>" + nameText(nullptr, true) + "</TD></TR>" + kCrLf;
  for (const auto& child : node.children) {
    // Only children with a thumbnail appear, each as its image above its name.
    if (child->thumbnail.empty()) continue;
    if (p.capacity() - p.size() < 4096) p.reserve(p.capacity() + kThumbnailsPageRoom);
    p += "<TR><TD><IMG SRC=\"" + child->thumbnail + "\"><BR>" + nameText(child.get(), false) +
         "</TD></TR>" + kCrLf;
  }
  p += std::string("</TD></TABLE>") + kCrLf;
  return p + Footer();
}

std::string CHtmlWriter::MainPage() const {
  const std::string font = Format("%d", m_config.fontSize);
  const std::string title = EscapeHtml(m_catalogueName);
  std::string p = Header(title);
  // The main page sits beside the subfolder, so every icon and page link here gets m_prefix.
  if (m_config.icons) p += ImageTag("qvd.png", m_prefix) + "&nbsp;&nbsp;";
  p += title + "<BR><BR>" + kCrLf;
  p += std::string("<TABLE WIDTH=\"100%\" BGCOLOR=\"WHITE\">") + kCrLf +
       "<TR BGCOLOR=\"#444444\">" + kCrLf;
  // All six headings are always written; the "Columns" setting is not consulted for them.
  for (const Column& c : kMainColumns)
    p += "<TH WIDTH=\"" + Format("%d", c.width) + "%\" ALIGN=\"LEFT\"><FONT SIZE=\"" + font +
         "\" COLOR=\"WHITE\"><B>" + EscapeHtml(Str(c.title)) + "</B></FONT></TH>" + kCrLf;
  p += std::string("</TR>") + kCrLf;
  for (const auto& child : m_root->children) {
    // Only volume children get rows.
    if (child->kind != HtmlNode::kVolume) continue;
    const CVolumeRecord& v = *child->volume;
    const std::string target = m_prefix + DetailsPageName(child->page);
    p += std::string("<TR>") + kCrLf;
    if (m_config.columns & 0x01) {
      std::string name;
      if (m_config.icons)
        name += LinkStart(target) + ImageTag(VolumeIconName(v.m_type), m_prefix) + kLinkEnd +
                "&nbsp;&nbsp;";
      name += LinkStart(target) + EscapeHtml(v.m_name) + kLinkEnd;
      p += Cell(name);
    }
    // In a category export a row has at most the name cell.
    if (!m_categories) {
      p += Cell(FormatNumber(v.m_fileCount)) + Cell(FormatNumber(v.m_folderCount));
      p += SizeCell(v.m_totalSize);
      p += Cell(EscapeHtml(FormatTime(v.m_addedTime) + " " + FormatDate(v.m_addedTime)));
      p += Cell(EscapeHtml(child->comment));
    }
    p += std::string("</TR>") + kCrLf;
  }
  p += std::string("</TABLE>") + kCrLf;
  return p + Footer();
}

}  // namespace qv

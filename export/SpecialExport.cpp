/*
 * Runs the special export and turns each step of a catalogue walk into one export record.
 * StartExport checks the request and opens either the text file, writing its header, or the
 * ExportWriter. RunSpecialExport then walks each volume slot with WalkVolumes, or the category
 * folders with WalkCategories behind a pseudo-volume, feeding every step to an ExportContext. The
 * context keeps the current volume, the last folder seen and the skipped slots across calls. It
 * builds each record as a separator text line in m_line or hands it to the writer, and gathers
 * every failure into m_failed for the result.
 */
#include "export/SpecialExport.h"

#include <charconv>

#include "catalogue/Categories.h"
#include "catalogue/Contents.h"
#include "catalogue/Description.h"
#include "catalogue/DescriptionBlock.h"
#include "catalogue/DisplayName.h"
#include "export/ThumbnailCopy.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

// Texts are written as C strings: a comment ends at its first zero byte.
std::string UpToZero(std::string text) {
  // For example "ab\0cd" becomes "ab"; a text without a zero byte is returned whole.
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

// Accepts only a single name inside the thumbnail folder: not empty, not "." or "..", and with no
// '/', '\' or zero byte. The length 3 is needed so the zero byte is part of the searched set.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// "/" and each category name with "/" from the top level down to `node` itself.
std::string CategoryEventPath(const CTreeNode* node, bool withNode) {
  // With withNode a category folder also gets its own name and "/" after CategoryPath's part; any
  // other node, or withNode false, ends at what CategoryPath gives.
  std::string path(1, '/');
  path += CategoryPath(node);
  if (withNode)
    if (auto* folder = dynamic_cast<const CCategoryFolder*>(node))
      path.append(folder->m_name).append(1, '/');
  return path;
}

// The name a category item is exported under: volume "\" containing path name.
std::string CategoryItemName(const CCategoryItem& item) {
  // Example: volume "D", path "\Photos", name "a.jpg" gives "D\Photos\a.jpg". An empty path gives
  // "D\a.jpg", and a path ending in "\" gets no second one. An empty volume name becomes "?", and
  // an empty item name becomes ".".
  const std::string volume = item.m_volumeName.empty() ? "?" : item.m_volumeName;
  if (item.IsVolume()) return volume;
  std::string_view inside = item.m_path;
  while (!inside.empty() && inside.front() == '\\') inside.remove_prefix(1);
  std::string name = volume;
  name.append(1, '\\').append(inside);
  if (!inside.empty() && inside.back() != '\\' && inside.back() != '/') name += '\\';
  return name.append(item.m_item.m_name.empty() ? std::string(".") : item.m_item.m_name);
}

// Copies the folder node's fields into a CFileItem so folder rows take the same OnFolder and
// ItemComment path as files. m_folder points back at the node, hence the const_cast.
CFileItem FolderEntry(const CFolderNode& node) {
  CFileItem entry;
  entry.m_name = node.m_name;
  entry.m_attributes = node.m_attributes;
  entry.m_time = node.m_time;
  entry.m_size = node.m_size;
  entry.m_rating = node.m_rating;
  entry.m_commentSlot = node.m_commentSlot;
  entry.m_entryPos = node.m_entryOffset;
  entry.m_ratingPos = node.m_ratingPos;
  entry.m_folder = const_cast<CFolderNode*>(&node);
  return entry;
}

// to_chars writes only the decimal digits; the appended range ends at the pointer it returns, with
// no terminating zero.
void AppendNumberText(std::string& out, unsigned value) {
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void ShowStatus(const std::string& name) {
  Messages().Status(Format(Str(kMsgExporting).c_str(), name.c_str()));
}

}  // namespace

// m_wholeDatabase is true for the whole database and both category kinds, so OnVolume filters
// nothing there. The separator is ' ' with a writer, the chosen character for kFormatSeparator,
// and otherwise a tab. m_chosen refers to the request's vector, so the request must outlive the
// context.
ExportContext::ExportContext(const ExportRequest& request)
    : m_table(request.table),
      m_chosen(request.chosenVolumes),
      m_wholeDatabase(request.what == kWhatWholeDatabase || request.what == kWhatCurrentCategory ||
                      request.what == kWhatAllCategories),
      m_separator(request.writer != nullptr            ? ' '
                  : request.format == kFormatSeparator ? request.separator
                                                       : '\t'),
      m_writer(request.writer),
      m_options(request.options) {
  // The pseudo-volume used by BeginCategories, named from the string table.
  m_categoryVolume.m_name = Str(kMsgCategoryVolume);
  m_categoryVolume.m_type = kVolumeOther;
}

// Matches by file area position only, so any copy of a chosen record counts as chosen.
bool ExportContext::IsChosen(const CVolumeRecord& volume) const {
  for (const CVolumeRecord& chosen : m_chosen)
    if (chosen.m_fileArea == volume.m_fileArea) return true;
  return false;
}

// Comment slot 0 of the volume's comment area is the volume's own comment. It is empty when the
// writer wants no comments, the volume has none, there is no open file, or the read fails.
std::string ExportContext::VolumeComment(const CVolumeRecord& volume) {
  if (m_writer != nullptr && !m_writer->WantsComments()) return {};
  if (!volume.HasComments() || m_table.file == nullptr) return {};
  std::optional<std::string> text = ReadCommentSlot(*m_table.file, volume, 0);
  return text ? CleanVolumeComment(UpToZero(*text)) : std::string();
}

// Two sources: a nonzero comment slot is read from the owner's comment area, and only below
// owner->m_commentSlots. Otherwise the description block of a non-folder row is used. The
// separator goes to CleanItemComment with the text.
std::string ExportContext::ItemComment(const CFileItem& item, const CVolumeRecord* owner) {
  if (m_writer != nullptr && !m_writer->WantsComments()) return {};
  if (m_table.file == nullptr) return {};
  if (item.m_commentSlot == 0 && !item.HasDescription()) return {};
  std::string text;
  if (item.m_commentSlot != 0) {
    // A folder: its slot in the owning volume's comment area, when the area has it.
    if (owner == nullptr || !owner->HasComments() || item.m_commentSlot >= owner->m_commentSlots)
      return {};
    std::optional<std::string> slot = ReadCommentSlot(*m_table.file, *owner, item.m_commentSlot);
    if (slot) text = *slot;
  } else if (item.HasDescription() && !item.IsFolderRow()) {
    ReadDescriptionText(*m_table.file, item.m_descriptionPos, item.m_descriptionLength, &text);
  }
  return CleanItemComment(UpToZero(std::move(text)), m_separator);
}

// assign via c_str cuts the name at a first zero byte. m_line is reused by every line.
std::string& ExportContext::StartLine(const std::string& volume) {
  m_line.assign(volume.c_str());
  return m_line;
}

// Size, date, time and comment, each after a separator, and the line end; writes the line.
// Texts go in as C strings (up to a first zero byte), as the line has always been made.
void ExportContext::EndLine(uint64_t size, uint64_t time, const std::string& comment) {
  // The field order follows the header: size, date, time, comment.
  std::string& line = m_line;
  AppendSizeText(line, size, m_options.onlyBytes);
  line += m_separator;
  AppendDate(line, time);
  line += m_separator;
  AppendTime(line, time);
  line += m_separator;
  line += comment.c_str();
  line += '\n';
  WriteLine(line);
}

// Once the text file reports failure, every later line is counted as failed without writing. The
// message box is shown only once per export.
void ExportContext::WriteLine(const std::string& line) {
  if (!m_text.Failed() && m_text.Write(line)) return;
  m_failed = true;
  if (!m_lineErrorShown) {
    m_lineErrorShown = true;
    ShowMessageText(kMsgTargetCreateError, Str(kMsgTargetCreateError));
  }
}

// A second call for the same slot returns true with no second line. m_lastSlot starts at -1, which
// no uint32_t slot equals.
bool ExportContext::OnVolume(const CVolumeRecord& volume, uint32_t slot) {
  if (int64_t(slot) == m_lastSlot) return true;
  m_lastSlot = slot;
  // Cleared so the first folder of the new volume gets its own row.
  m_lastFolder = nullptr;
  if (!m_wholeDatabase && !IsChosen(volume)) {
    // Marks the slot so RunSpecialExport does not count its incomplete walk as a read error; the
    // false answer makes OnWalkStep set kWalkSkipVolume.
    m_skipped[slot] = true;
    return false;
  }
  m_current = volume;
  m_hasCurrent = true;
  const std::string comment = VolumeComment(volume);
  if (m_writer != nullptr) {
    Mark(m_writer->Volume(volume, comment));
  } else {
    std::string& line = StartLine(volume.m_name);
    // The four empty columns are folder, file, rating and the start of size. EndLine then adds
    // size, date, time and comment.
    line.append(4, m_separator);
    EndLine(volume.m_totalSize, volume.m_addedTime, comment);
  }
  ShowStatus(volume.m_name);
  return true;
}

void ExportContext::OnFolder(const CFileItem& entry, const CVolumeRecord* owner,
                             const std::string& path, bool categoryFolder) {
  // Category folders carry no comment.
  const std::string comment = categoryFolder ? std::string() : ItemComment(entry, owner);
  if (m_writer != nullptr) {
    Mark(m_writer->Folder(entry, comment, path));
    return;
  }
  // Lines made before any volume has started show "?" as the volume.
  std::string& line = StartLine(m_hasCurrent ? m_current.m_name : "?");
  line += m_separator;
  line += path.c_str();
  line += m_separator;
  line += '.';
  line += m_separator;
  AppendNumberText(line, entry.m_rating);
  line += m_separator;
  EndLine(entry.m_size, entry.m_time, comment);
}

void ExportContext::OnFile(const CFileItem& item, const std::string& path,
                           const CVolumeRecord* referenced) {
  // kAttrVolumeRow is set for category items that stand for a whole volume. They take that
  // volume's comment, rating 0 and no thumbnail.
  const bool volumeRef = (item.m_attributes & kAttrVolumeRow) != 0;
  std::string comment;
  if (volumeRef)
    comment = referenced != nullptr ? VolumeComment(*referenced) : std::string();
  else
    comment = ItemComment(item, referenced);
  if (m_writer != nullptr) {
    // WriteThumbnail is reached only in this writer branch, so it can use m_writer without a
    // check.
    const std::string thumbnail = volumeRef ? std::string() : WriteThumbnail(item);
    Mark(m_writer->File(item, comment, thumbnail, path));
    return;
  }
  const bool folder = (item.m_attributes & kAttrDirectory) != 0;
  std::string& line = StartLine(m_hasCurrent ? m_current.m_name : "?");
  line += m_separator;
  line += path.c_str();
  line += m_separator;
  if (m_options.show == kShowAsStored)
    line += item.m_name.c_str();
  else
    line += DisplayName(item.m_name, folder, m_options.show).c_str();
  line += m_separator;
  AppendNumberText(line, volumeRef ? 0u : unsigned(item.m_rating));
  line += m_separator;
  EndLine(item.m_size, item.m_time, comment);
}

// Seven separators fill the header's seven gaps between its eight columns.
void ExportContext::WriteHeader() {
  const char s = m_separator;
  WriteLine(Format(Str(kMsgTextHeader).c_str(), s, s, s, s, s, s, s));
}

void ExportContext::CloseText() {
  // A failed close goes to WriteLine with an empty line, reusing its failure path.
  if (m_text.IsOpen() && !m_text.Close()) WriteLine({});
}

void ExportContext::OnEndFolder() {
  // The text formats have no end-of-folder line.
  if (m_writer != nullptr) Mark(m_writer->EndFolder());
}

// Returns the thumbnail's file name when copied. It returns empty when the item has no
// description, the writer gives no name, the name is not a plain file name, or the copy fails.
std::string ExportContext::WriteThumbnail(const CFileItem& item) {
  std::string name;
  if (!item.HasDescription() || m_table.file == nullptr || !m_writer->ThumbnailName(item, &name))
    return {};
  if (!IsPlainFileName(name)) return {};
  return CopyThumbnailJpeg(*m_table.file, item, m_writer->ThumbnailFolder() + name) ? name
                                                                                    : std::string();
}

bool ExportContext::OnWalkStep(WalkStep& step) {
  // A step with only a volume starts that volume; skipping is asked for through step.control, and
  // every step answers true.
  if (step.volume != nullptr && step.file == nullptr && step.folder == nullptr) {
    if (!OnVolume(*step.volume, step.slot)) step.control = kWalkSkipVolume;
    return true;
  }
  // Static so the reference taken from it stays valid; steps without a path use the root "\".
  static const std::string kRoot = "\\";
  const std::string& path = step.path != nullptr ? *step.path : kRoot;
  // A folder differing from the last one gets its row before any file of the same step.
  if (step.folder != nullptr && step.folder != m_lastFolder) {
    m_lastFolder = step.folder;
    OnFolder(FolderEntry(*step.folder), m_hasCurrent ? &m_current : nullptr, path, false);
  }
  if (step.file != nullptr) {
    OnFile(*step.file, path, m_hasCurrent ? &m_current : nullptr);
  } else if (step.folder == nullptr && step.volume == nullptr) {
    OnEndFolder();
  }
  return true;
}

// Slot 0 never equals the initial m_lastSlot of -1, and category exports are whole-database, so
// this always writes the pseudo-volume line.
void ExportContext::BeginCategories() { OnVolume(m_categoryVolume, 0); }

// Caches records by slot. A failed read returns nullptr without caching, so that slot is read
// again next time. A loaded tree node, when found, replaces the record read from the table.
const CVolumeRecord* ExportContext::VolumeOfSlot(uint32_t slot) {
  if (auto it = m_volumes.find(slot); it != m_volumes.end()) return it->second.get();
  auto record = std::make_unique<CVolumeRecord>();
  if (!ReadVolume(m_table, slot, *record)) return nullptr;
  if (CVolumeRecord* loaded = FindVolumeNode(m_table, *record)) *record = *loaded;
  return (m_volumes[slot] = std::move(record)).get();
}

// A null node or a leave event ends a folder. Enter makes a folder row for category folders, with
// entry positions 1, 2, 3 and so on from m_categorySerial. Item makes a file row. Other events are
// ignored, and the walk always continues.
bool ExportContext::ExpecialExpCat(CTreeNode* node, int event) {
  if (node == nullptr || event == kCategoryLeave) {
    OnEndFolder();
    return true;
  }
  if (event == kCategoryEnter) {
    auto* folder = dynamic_cast<CCategoryFolder*>(node);
    if (folder == nullptr) return true;
    CFileItem entry;
    entry.m_name = folder->m_name;
    entry.m_attributes = kAttrCategoryRow;
    entry.m_entryPos = ++m_categorySerial;
    OnFolder(entry, nullptr, CategoryEventPath(node, true), true);
    return true;
  }
  auto* item = dynamic_cast<CCategoryItem*>(node);
  if (event != kCategoryItem || item == nullptr) return true;
  // A copy of the stored item, renamed to "volume\path\name" and detached from any folder node.
  CFileItem file = item->m_item;
  file.m_name = CategoryItemName(*item);
  file.m_folder = nullptr;
  if (item->IsVolume()) file.m_attributes |= kAttrVolumeRow;
  OnFile(file, CategoryEventPath(node, false), VolumeOfSlot(item->m_slot));
  return true;
}

std::vector<CTreeNode*> CategoryFoldersFor(uint32_t what, const CCategories& categories,
                                           CTreeNode* selected) {
  // Only a selected category folder is used alone. Otherwise every top-level node that is a
  // category folder is returned, skipping other top-level nodes.
  if (what == kWhatCurrentCategory && selected != nullptr &&
      dynamic_cast<CCategoryFolder*>(selected) != nullptr)
    return {selected};
  std::vector<CTreeNode*> folders;
  for (CTreeNode* node : categories.TopLevel())
    if (dynamic_cast<CCategoryFolder*>(node) != nullptr) folders.push_back(node);
  return folders;
}

namespace {

bool StartExport(const ExportRequest& request, ExportContext& context) {
  const bool categories =
      request.what == kWhatCurrentCategory || request.what == kWhatAllCategories;
  // Chosen volumes but none given: nothing would be exported, so nothing is begun.
  if ((request.what == kWhatCurrentVolumes || request.what == kWhatChosenVolumes) &&
      request.chosenVolumes.empty()) {
    ShowMessageText(kMsgNoVolumeChosen, Str(kMsgNoVolumeChosen), MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  if (request.writer != nullptr) {
    if (request.writer->Begin(request.outputPath, FoldCodePageString(request.catalogueTitle),
                              categories))
      return true;
    ShowMessageText(kMsgExportBeginFailed, Str(kMsgExportBeginFailed));
    return false;
  }
  const char separator = request.format == kFormatSeparator ? request.separator : '\t';
  // Only possible with kFormatSeparator, since the other text formats use a tab.
  if (separator == '\0') {
    ShowMessageText(kMsgEmptySeparator, Str(kMsgEmptySeparator), MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  if (!context.Text().Create(request.outputPath)) {
    ShowMessageText(kMsgTargetCreateError, Str(kMsgTargetCreateError));
    return false;
  }
  // The header is written only after the file was created.
  context.WriteHeader();
  return true;
}

}  // namespace

ExportResult RunSpecialExport(const ExportRequest& request) {
  ExportResult result;
  ExportContext context(request);
  // A refused start returns started false and shows no done messages.
  if (!StartExport(request, context)) return result;
  result.started = true;
  if (request.what == kWhatCurrentCategory || request.what == kWhatAllCategories) {
    context.BeginCategories();
    WalkCategories(request.table.file, request.categoryFolders,
                   [&](CTreeNode* node, int event) { return context.ExpecialExpCat(node, event); });
  } else {
    // One walk per slot, so that a volume that cannot be read is told apart from a
    // volume that was not chosen.
    CNodeTree store;
    // Example: table.count 3 walks slots 0, 1 and 2, each as its own range from slot to slot.
    for (uint32_t slot = 0; slot < request.table.count; ++slot) {
      const bool incomplete = WalkVolumes(
          request.table, store, slot, slot,
          [&](WalkStep& step) { return context.OnWalkStep(step); }, kWalkPathsFromRoot);
      // An incomplete walk counts as a read error only for slots the context did not skip.
      if (incomplete && !context.SkippedSlot(slot)) result.readErrors = true;
    }
  }
  // Failures of the close, the writer's Finish and any line or writer step all end up in
  // result.failed.
  context.CloseText();
  if (request.writer != nullptr && !request.writer->Finish()) result.failed = true;
  result.failed = result.failed || context.Failed();
  // The read error message comes before the done status and message.
  if (result.readErrors) ShowMessageText(kMsgReadError, Str(kMsgReadError));
  Messages().Status(Str(kMsgExportDone));
  ShowMessageText(kMsgExportDone, Str(kMsgExportDone), MsgButtons::Ok, MsgIcon::Information);
  return result;
}

}  // namespace qv

// qvcat ls CATALOGUE [PATH]: the folder-contents rows of PATH ("Volume\folder\sub");
// without PATH the volumes.
#include <string>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/FolderTree.h"
#include "catalogue/VolumeReader.h"
#include "platform/CodePage.h"
#include "tools/qvcat/ListingText.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {

// Defined with the volumes command; ls prints the same volume rows when it is given no PATH.
bool PrintVolumeRows(CQuorvaneDoc& doc);

namespace {

// "Volume\a\b" split at "\" (at "/" when the path holds no "\"); empty parts dropped.
std::vector<std::string> SplitPath(const std::string& ansiPath) {
  // The separator is chosen once for the whole path: "Music/Rock" splits at "/", but in "Vol\a/b"
  // it splits only at "\", so "a/b" stays one folder name.
  const char separator = ansiPath.find('\\') != std::string::npos ? '\\' : '/';
  std::vector<std::string> parts;
  std::string part;
  // The extra separator at the end flushes the last part. Repeated or trailing separators meet an
  // empty part and add nothing, so "Vol\\a\" gives {"Vol", "a"}.
  for (char c : ansiPath + separator) {
    if (c != separator) {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(part);
      part.clear();
    }
  }
  return parts;
}

// The slot of the first volume named `name`, or -1.
int64_t FindVolumeSlot(const VolumeTable& table, const std::string& name, CVolumeRecord* out) {
  // A record that cannot be read is skipped, not treated as an error. With two volumes of the same
  // name, the lower slot wins.
  for (uint32_t slot = 0; slot < table.count; ++slot) {
    CVolumeRecord record;
    if (ReadVolume(table, slot, record) && record.m_name == name) {
      *out = record;
      return slot;
    }
  }
  return -1;
}

// Only the direct child folders of `parent` are searched, and names must match byte for byte,
// letter case included.
const CFolderNode* FindChild(const CFolderNode* parent, const std::string& name) {
  for (const CFolderNode* c = parent->FirstFolder(); c != nullptr; c = c->NextFolder())
    if (c->m_name == name) return c;
  return nullptr;
}

int ListFolder(CQuorvaneDoc& doc, const std::string& utf8Path) {
  // The path is converted to ANSI before it is split, so its parts compare against the names
  // stored in the catalogue.
  const std::vector<std::string> parts = SplitPath(qv::Utf8ToAnsi(utf8Path));
  const VolumeTable volumes = doc.Volumes();
  CVolumeRecord volume;
  // A path with no parts, such as "" or "\", finds no volume and gets the same error as an unknown
  // name.
  const int64_t slot = parts.empty() ? -1 : FindVolumeSlot(volumes, parts[0], &volume);
  if (slot < 0) {
    PrintError("no volume of that name: " + utf8Path);
    return kExitFailure;
  }
  const ListingSettings settings = LoadListingSettings();
  CNodeTree tree;
  const CFolderNode* folder =
      ReadVolumeFolders(volumes, uint32_t(slot), tree, TreeVariant::View, settings.hideTrash);
  // No message is printed here when the volume's folders cannot be read; only the exit status
  // reports it.
  if (folder == nullptr) return kExitFailure;
  // parts[0] is the volume, so descent starts at parts[1]: "Vol\a\b" looks up "a" under the root,
  // then "b" under "a". The loop stops at the first name that is missing.
  for (size_t i = 1; i < parts.size() && folder != nullptr; ++i)
    folder = FindChild(folder, parts[i]);
  if (folder == nullptr) {
    PrintError("no folder of that path: " + utf8Path);
    return kExitFailure;
  }
  ListOptions options;
  options.showFolders = settings.showFolders;
  options.showArchives = settings.showArchives;
  options.hideTrash = settings.hideTrash;
  FileRows rows;
  const ListTotals totals = ReadFolderToList(*doc.File(), volume, *folder, options, rows);
  for (size_t i = 1; i < rows.size(); ++i) {  // row 0 is ".."
    // "Show Files" is applied here, after the list is built, so folder and archive rows stay even
    // when files are hidden.
    if (!settings.text.showFiles && !rows[i]->IsFolderRow()) continue;
    PrintRow(FileCells(*doc.File(), volume, *rows[i], settings));
  }
  // The rows read are printed even when the totals are incomplete; only the exit status reports
  // the gap.
  return totals.complete ? kExitOk : kExitFailure;
}

int RunLs(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  // Given only CATALOGUE, ls prints the volume list.
  if (args.positionals.size() < 2) return PrintVolumeRows(doc) ? kExitOk : kExitFailure;
  return ListFolder(doc, args.positionals[1]);
}

const Command kLs = {
    "ls",
    "ls CATALOGUE [PATH]",
    "Prints the contents of the folder PATH (\"Volume\\folder\\sub\"; \"/\" separates\n"
    "when the path holds no \"\\\"): its folders and archives, then its files, one row\n"
    "each: name (\"*\" before it when the contents are stored), rating, size, type,\n"
    "modified, attributes, comment. Without PATH, the volumes as \"volumes\" prints\n"
    "them. Type names are the desktop's (the shared MIME database). The viewer's settings\n"
    "\"Show\" (letter case of names), \"Show System Icons\" (0: type names by the\n"
    "extension), \"Show Files\", \"Show Folders\", \"Show Archives\", \"Hide Trash\" and\n"
    "\"Only Bytes\" apply. Cells are separated by TAB characters.\n",
    {},
    0,
    1,
    RunLs,
};
QVCAT_REGISTER(kLs);

}  // namespace
}  // namespace qvcat

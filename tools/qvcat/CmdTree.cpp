// qvcat tree CATALOGUE [--volume N]...: the folder tree, one folder per line, indented.
#include <string>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/DisplayName.h"
#include "catalogue/FolderTree.h"
#include "catalogue/VolumeReader.h"
#include "tools/qvcat/ListingText.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

// Lines deeper than this are indented as this level, so that a deeply nested
// catalogue cannot make the output grow with the square of its depth.
constexpr size_t kMaxIndentLevel = 64;

// A depth-first walk without recursion. Each folder is printed; if it has children the walk
// descends, otherwise it climbs to the nearest ancestor that has a next sibling. Example: root
// with A (child A1) and B prints A at depth 1 and A1 at depth 2, climbs from A1 to A, then prints
// B at depth 1.
void PrintFolders(const CFolderNode* root, uint32_t show) {
  size_t depth = 1;
  const CFolderNode* node = root->FirstFolder();
  while (node != nullptr) {
    // Indentation is two blanks per level, capped at level 64: a folder at depth 70 gets 128
    // blanks.
    PrintRow({std::string(2 * std::min(depth, kMaxIndentLevel), ' ') +
              qv::FolderDisplayName(*node, show)});
    if (node->FirstFolder() != nullptr) {
      node = node->FirstFolder();
      ++depth;
      continue;
    }
    // The climb stops at the root, so the walk never leaves this volume. The root itself is never
    // printed.
    while (node != root && node->NextFolder() == nullptr) {
      node = static_cast<const CFolderNode*>(node->Parent());
      --depth;
    }
    // Reaching the root while climbing means every folder has been printed.
    node = node == root ? nullptr : node->NextFolder();
  }
}

int RunTree(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  const VolumeTable volumes = doc.Volumes();
  std::vector<uint32_t> slots;
  std::string bad;
  // Unlike the other commands, tree prints its own message with the slot range and exits with the
  // usage code.
  if (!ParseVolumeSlots(args, volumes.count, &slots, &bad)) {
    PrintError("no volume " + bad + " (the catalogue has " + std::to_string(volumes.count) +
               " volumes, numbered from 0)");
    return kExitUsage;
  }
  if (slots.empty())
    for (uint32_t slot = 0; slot < volumes.count; ++slot) slots.push_back(slot);
  const ListingSettings settings = LoadListingSettings();
  int status = kExitOk;
  for (uint32_t slot : slots) {
    CNodeTree tree;
    CVolumeRecord record;
    const CFolderNode* root =
        ReadVolumeFolders(volumes, slot, tree, TreeVariant::View, settings.hideTrash, &record);
    // A volume that cannot be read makes the exit status fail, but the remaining volumes are still
    // printed.
    if (root == nullptr) {
      status = kExitFailure;
      continue;
    }
    // `record` is filled by ReadVolumeFolders, and its name heads that volume's folder lines.
    PrintRow({record.m_name});
    PrintFolders(root, settings.text.show);
  }
  return status;
}

const Command kTree = {
    "tree",
    "tree CATALOGUE [--volume N]...",
    "Prints the folder tree of each volume (or of the volumes N, numbered by slot\n"
    "from 0): the volume's name, then one folder per line, indented by two blanks\n"
    "per level (at most 64 levels), archives as \"» name\". Folder names take the\n"
    "letter case of the viewer's \"Show\". Folders rated 5 are left out, with\n"
    "everything below them, when the viewer's \"Hide Trash\" is on.\n",
    {{"--volume", true, true}},
    0,
    0,
    RunTree,
};
QVCAT_REGISTER(kTree);

}  // namespace
}  // namespace qvcat

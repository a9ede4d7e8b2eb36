// qvcat tree CATALOGUE [--volume N]...: the folder tree, one folder per line, indented.
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/DisplayName.h"
#include "catalogue/VolumeReader.h"
#include "catalogue/FolderTree.h"
#include "tools/qvcat/ListingText.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

// Lines deeper than this are indented as this level, so that a deeply nested
// catalogue cannot make the output grow with the square of its depth.
constexpr size_t kMaxIndentLevel = 64;

void PrintFolders(const CFolderNode* root, uint32_t show) {
  size_t depth = 1;
  const CFolderNode* node = root->FirstFolder();
  while (node != nullptr) {
    PrintRow({std::string(2 * std::min(depth, kMaxIndentLevel), ' ') +
              qv::FolderDisplayName(*node, show)});
    if (node->FirstFolder() != nullptr) {
      node = node->FirstFolder();
      ++depth;
      continue;
    }
    while (node != root && node->NextFolder() == nullptr) {
      node = static_cast<const CFolderNode*>(node->Parent());
      --depth;
    }
    node = node == root ? nullptr : node->NextFolder();
  }
}

bool ParseSlot(const std::string& text, uint32_t count, uint32_t* slot) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || text[0] == '-' || value >= count) return false;
  *slot = uint32_t(value);
  return true;
}

int RunTree(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  const VolumeTable volumes = doc.Volumes();
  std::vector<uint32_t> slots;
  for (const std::string& text : args.Values("--volume")) {
    uint32_t slot = 0;
    if (!ParseSlot(text, volumes.count, &slot)) {
      PrintError("no volume " + text + " (the catalogue has " + std::to_string(volumes.count) +
                 " volumes, numbered from 0)");
      return kExitUsage;
    }
    slots.push_back(slot);
  }
  if (slots.empty())
    for (uint32_t slot = 0; slot < volumes.count; ++slot) slots.push_back(slot);
  const ListingSettings settings = LoadListingSettings();
  int status = kExitOk;
  for (uint32_t slot : slots) {
    CNodeTree tree;
    CVolumeRecord record;
    const CFolderNode* root = ReadVolumeFolders(volumes, slot, tree, TreeVariant::View,
                                                settings.hideTrash, &record);
    if (root == nullptr) {
      status = kExitFailure;
      continue;
    }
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

// The --json forms of volumes, ls, tree, desc, info, stats and search (field names in
// the README).
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Contents.h"
#include "catalogue/FolderTree.h"
#include "catalogue/VolumeReader.h"
#include "platform/CodePage.h"
#include "tools/qvcat/ItemPath.h"
#include "tools/qvcat/JsonOutput.h"

namespace qvcat {
namespace {

using nlohmann::json;

// Folder nesting shown by tree; deeper folders are left out and the parent says so.
constexpr int kMaxTreeDepth = 200;

// Reads the slots in order, from 0 to VolumeCount() - 1. At the first unreadable volume it prints
// an error and returns false, leaving in the array the volumes read so far.
bool VolumesArray(CQuorvaneDoc& doc, json* out) {
  *out = json::array();
  for (uint32_t slot = 0; slot < doc.VolumeCount(); ++slot) {
    CVolumeRecord record;
    if (!doc.ReadVolume(slot, record)) {
      PrintError("volume #" + std::to_string(slot) + " cannot be read");
      return false;
    }
    out->push_back(VolumeJson(*doc.File(), record));
  }
  return true;
}

int JsonVolumes(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  json volumes;
  const bool ok = VolumesArray(doc, &volumes);
  // The array is printed even when it is partial, and the failure then shows only in the exit
  // status.
  PrintJson({{"volumes", volumes}});
  return ok ? kExitOk : kExitFailure;
}

// "Volume\a\b" (or with "/") as the walk spells a folder's path: "Volume\a\b\".
std::string FolderKey(const std::string& utf8Path) {
  std::string path = qv::Utf8ToAnsi(utf8Path);
  // A path with any backslash is left as it is. Otherwise slashes become backslashes, so "Vol/a/b"
  // becomes "Vol\a\b". Trailing backslashes are then stripped and exactly one is added, so
  // "Vol\a\\" gives "Vol\a\".
  if (path.find('\\') == std::string::npos) std::replace(path.begin(), path.end(), '/', '\\');
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path + "\\";
}

int JsonLs(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  // Without a folder path, ls prints the volume list, as the volumes form does.
  if (args.positionals.size() < 2) return JsonVolumes(global, args);
  const std::string key = FolderKey(args.positionals[1]);
  json folders = json::array();
  json files = json::array();
  bool found = false;
  bool complete = true;
  for (uint32_t slot = 0; slot < doc.VolumeCount(); ++slot) {
    CVolumeRecord record;
    // Only volumes whose name plus a backslash begins the key are walked. For example, key
    // "Vol\a\" walks volume "Vol" but not volume "Vo".
    if (!doc.ReadVolume(slot, record) || key.rfind(record.m_name + "\\", 0) != 0) continue;
    const bool incomplete = doc.WalkVolumes(
        slot, slot,
        [&](WalkStep& s) {
          if (s.IsVolumeCall()) {
            // A key of exactly the volume name plus a backslash, such as "Vol\", names the
            // volume's root, which is found here.
            found = found || key == record.m_name + "\\";
            return true;
          }
          // End-of-folder steps and steps without a path take no part in the listing.
          if (s.IsEndOfFolder() || s.path == nullptr) return true;
          const std::string& path = *s.path;
          if (s.file != nullptr) {
            // Only files whose path equals the key are direct children of the folder.
            if (path == key) files.push_back(FileJson(*s.file));
          } else if (path == key) {
            found = true;
          } else if (path.size() > key.size() && path.rfind(key, 0) == 0 &&
                     path.find('\\', key.size()) == path.size() - 1) {
            // A folder is a direct subfolder when its path extends the key and its only further
            // backslash is the final one. For key "Vol\a\", "Vol\a\b\" is kept but "Vol\a\b\c\" is
            // not.
            folders.push_back(FolderJson(*doc.File(), *s.volume, *s.folder));
          }
          return true;
        },
        0);
    complete = complete && !incomplete;
    // The search stops at the first volume where the path is found, so later volumes are not
    // walked.
    if (found) break;
  }
  if (!found) {
    PrintError("no folder of that path: " + args.positionals[1]);
    return kExitFailure;
  }
  // Folders come first, then files, each group in the order the walk reached them.
  for (auto& file : files) folders.push_back(std::move(file));
  PrintJson({{"path", args.positionals[1]}, {"entries", folders}});
  // A folder that was found but whose walk was incomplete still prints its entries, and then ends
  // with a failure status.
  return complete ? kExitOk : kExitFailure;
}

json TreeJson(CCatalogueFile& file, const CVolumeRecord& volume, const CFolderNode& folder,
              int depth) {
  json node = FolderJson(file, volume, folder);
  json children = json::array();
  for (const CFolderNode* c = folder.FirstFolder(); c != nullptr; c = c->NextFolder()) {
    // The depth check sits inside the loop. So a folder at depth kMaxTreeDepth gets "truncated"
    // and an empty children array only if it has a subfolder, and a leaf folder at that depth gets
    // no flag.
    if (depth >= kMaxTreeDepth) {
      node["truncated"] = true;
      break;
    }
    children.push_back(TreeJson(file, volume, *c, depth + 1));
  }
  node["children"] = std::move(children);
  return node;
}

int JsonTree(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  std::vector<uint32_t> slots;
  std::string bad;
  if (!ParseVolumeSlots(args, doc.VolumeCount(), &slots, &bad)) {
    PrintError("no volume " + bad);
    return kExitFailure;
  }
  // Without --volume, every slot is shown.
  if (slots.empty())
    for (uint32_t slot = 0; slot < doc.VolumeCount(); ++slot) slots.push_back(slot);
  json volumes = json::array();
  for (uint32_t slot : slots) {
    CVolumeRecord record;
    CNodeTree tree;
    const CFolderNode* root = doc.ReadVolumeFolders(slot, tree, false, &record);
    // Both the folder tree and the volume record must be read, or the whole command fails and
    // nothing is printed.
    if (root == nullptr || !doc.ReadVolume(slot, record)) {
      PrintError("volume #" + std::to_string(slot) + " cannot be read");
      return kExitFailure;
    }
    json volume = VolumeJson(*doc.File(), record);
    // Only the root's children are kept; the root's own folder fields are dropped in favour of the
    // volume's fields. The root counts as depth 0.
    volume["children"] = TreeJson(*doc.File(), record, *root, 0)["children"];
    volumes.push_back(std::move(volume));
  }
  PrintJson({{"volumes", volumes}});
  return kExitOk;
}

int JsonDesc(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  FoundItem item;
  if (!FindItem(doc, args.positionals[1], &item)) {
    PrintError("no such item: " + args.positionals[1]);
    return kExitFailure;
  }
  std::string text;
  if (item.kind == FoundItem::kFile) {
    if (!ReadDescription(*doc.File(), &item.volume, item.file, &text)) return kExitFailure;
  } else {
    // Uses the same slot rule as desc: a volume reads slot 0, and a folder reads its commentSlot.
    // Unlike the text form, a folder without a comment still prints, with empty text.
    const uint32_t slot = item.kind == FoundItem::kVolume ? 0 : item.commentSlot;
    if (item.kind == FoundItem::kVolume || slot != 0) {
      std::optional<std::string> comment = ReadCommentSlot(*doc.File(), item.volume, slot);
      if (!comment) return kExitFailure;
      text = *comment;
    }
  }
  // Indexed by item.kind, so these names must follow the order of FoundItem's kind values.
  static const char* const kKinds[] = {"volume", "folder", "file"};
  PrintJson({{"path", args.positionals[1]}, {"kind", kKinds[item.kind]}, {"text", Text(text)}});
  return kExitOk;
}

// The catalogue's own facts, and the volumes named by --volume (all without one).
int JsonInfo(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  std::vector<uint32_t> slots;
  std::string bad;
  if (!ParseVolumeSlots(args, doc.VolumeCount(), &slots, &bad)) {
    PrintError("no volume " + bad);
    return kExitFailure;
  }
  json volumes;
  if (slots.empty()) {
    if (!VolumesArray(doc, &volumes)) return kExitFailure;
  } else {
    volumes = json::array();
    for (uint32_t slot : slots) {
      CVolumeRecord record;
      if (!doc.ReadVolume(slot, record)) return kExitFailure;
      volumes.push_back(VolumeJson(*doc.File(), record));
    }
  }
  char version[16];
  // The version's two low bytes are printed as major.minor, with a two-digit minor. For example,
  // 0x0205 gives "2.05".
  std::snprintf(version, sizeof version, "%u.%02u", (doc.Version() >> 8) & 0xFF,
                doc.Version() & 0xFF);
  const json catalogue = {
      {"name", Text(doc.Title())},
      {"version", version},
      {"created", IsoTime(doc.CreationTime())},
      {"size", doc.File()->Size()},
      {"volumes", doc.VolumeCount()},
      {"volumeSlots", doc.VolumeSlots()},
      {"password", doc.HasPassword()},
      {"selfViewing", doc.IsEmbedded()},
  };
  PrintJson({{"catalogue", catalogue}, {"volumes", volumes}});
  return kExitOk;
}

// stats and search run as always and print their JSON at their output step.
int RunWithJson(const char* command, const GlobalOptions& global, const ParsedArgs& args) {
  // -o is refused because the JSON form writes only to standard output.
  if (args.Has("-o")) {
    PrintError("--json writes to standard output; -o is for the text list");
    return kExitUsage;
  }
  // Runs the registered text command of the same name with the same arguments.
  return CommandTable::Find(command)->run(global, args);
}
int JsonStats(const GlobalOptions& global, const ParsedArgs& args) {
  return RunWithJson("stats", global, args);
}
int JsonSearch(const GlobalOptions& global, const ParsedArgs& args) {
  return RunWithJson("search", global, args);
}

}  // namespace

// Maps a command name to its JSON runner. Any other name, such as "cat" or "export", gives
// nullptr.
JsonRun FindJsonCommand(const std::string& name) {
  // The map is built once, on the first call.
  static const std::map<std::string, JsonRun> kRunners = {{"volumes", JsonVolumes},
                                                          {"ls", JsonLs},
                                                          {"tree", JsonTree},
                                                          {"desc", JsonDesc},
                                                          {"info", JsonInfo},
                                                          {"stats", JsonStats},
                                                          {"search", JsonSearch}};
  auto it = kRunners.find(name);
  return it == kRunners.end() ? nullptr : it->second;
}

}  // namespace qvcat

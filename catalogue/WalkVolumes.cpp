/*
 * Walks a range of volume slots. For each slot it reads the volume record, loads the folder tree
 * into the shared store under a new root and makes the volume call. It then hands the root to a
 * CVolumeWalk, which visits folders depth first and streams each folder's file entries through its
 * own entry stream. The walk keeps the current path in the caller's string: it pushes the path
 * length on entering a folder and cuts the path back on leaving, so every Enter must be paired
 * with a Leave. Every volume's result feeds one incomplete flag, and the file position is restored
 * after the last slot.
 */
#include "catalogue/WalkVolumes.h"

#include <algorithm>
#include <new>
#include <vector>

#include "catalogue/FileEntryStream.h"
#include "catalogue/FolderTree.h"

namespace {

// Done means go on. Skipped means the callback asked to skip the rest of the volume. Incomplete
// means a callback returned false, an entry could not be read or the budget ran out.
enum class VolumeEnd { Done, Skipped, Incomplete };

// After this many refused entries in a row, Files passes no filter, so the next entry reaches the
// callback and the count restarts at 0.
constexpr uint32_t kMaxRefusedInRow = 1023;

// One volume's walk below the volume call.
class CVolumeWalk {
 public:
  CVolumeWalk(CCatalogueFile& file, CVolumeRecord& volume, uint32_t slot,
              const WalkCallback& callback, std::string& path, const IEntryNameFilter* filter)
      : m_entries(file),
        m_volume(volume),
        m_slot(slot),
        m_callback(callback),
        m_path(path),
        m_filter(filter) {
    // Entries do not overlap in a sound catalogue, so a volume cannot hold more
    // entries than the file has room for; more means folders share their lists.
    const int64_t size = file.Size();
    // The budget covers the whole volume, because one walk object serves one volume. With
    // kFileEntryMinSize = 20, a 2,100-byte file gives 2100 / 20 + 1 = 106 entries. A non-positive
    // size gives 1.
    m_budget = size > 0 ? uint64_t(size) / kFileEntryMinSize + 1 : 1;
  }

  VolumeEnd Run(CFolderNode* root);

 private:
  // Without a callback every step counts as Done. A false return is Incomplete. kWalkSkipVolume in
  // control is Skipped, which WalkVolumes does not count as incomplete.
  VolumeEnd Call(WalkStep& step) {
    if (!m_callback) return VolumeEnd::Done;
    if (!m_callback(step)) return VolumeEnd::Incomplete;
    return step.control == kWalkSkipVolume ? VolumeEnd::Skipped : VolumeEnd::Done;
  }
  VolumeEnd Enter(CFolderNode* node);
  VolumeEnd Leave();
  VolumeEnd Files(CFolderNode* node);

  CFileEntryStream m_entries;
  CVolumeRecord& m_volume;
  const uint32_t m_slot;
  const WalkCallback& m_callback;
  std::string& m_path;
  const IEntryNameFilter* m_filter;
  uint32_t m_refusedInRow = 0;  // entries the filter refused since the last call
  CFolderNode* m_root = nullptr;
  // Path length before each entered folder; Leave restores and pops the last one.
  std::vector<size_t> m_pathLengths;
  // One item refilled for every entry, so the pointer given to a file call refers to the current
  // entry only during that call.
  CFileItem m_item;
  uint64_t m_budget = 0;
};

VolumeEnd CVolumeWalk::Enter(CFolderNode* node) {
  // Pushed before the root check because Leave also runs for the root and needs a length to
  // restore.
  m_pathLengths.push_back(m_path.size());
  if (node != m_root) {
    m_path += node->m_displayName;
    m_path += '\\';
    WalkStep step{nullptr, node, &m_volume, m_slot, &m_path, 0};
    if (VolumeEnd end = Call(step); end != VolumeEnd::Done) return end;
  }
  return Files(node);
}

VolumeEnd CVolumeWalk::Files(CFolderNode* node) {
  // A folder without files does not move the stream at all.
  if (node->m_fileCount == 0) return VolumeEnd::Done;
  // The file list offset is relative to the volume's file area position. Each folder's entries are
  // one contiguous run from there.
  m_entries.SetPosition(int64_t(m_volume.m_fileArea) + node->m_fileListOffset);
  // File calls in the root carry a null folder.
  CFolderNode* folder = node == m_root ? nullptr : node;
  for (uint32_t i = 0; i < node->m_fileCount; ++i) {
    // Counted before the read, so refused entries use up budget too. Once it is spent, the volume
    // ends as incomplete.
    if (m_budget-- == 0) return VolumeEnd::Incomplete;
    const IEntryNameFilter* filter = m_refusedInRow < kMaxRefusedInRow ? m_filter : nullptr;
    bool refused = false;
    if (!m_entries.Next(m_item, filter, &refused)) return VolumeEnd::Incomplete;
    if (refused) {
      ++m_refusedInRow;
      continue;
    }
    m_refusedInRow = 0;
    WalkStep step{&m_item, folder, &m_volume, m_slot, &m_path, 0};
    if (VolumeEnd result = Call(step); result != VolumeEnd::Done) return result;
    // Next leaves the stream at the contents block, so skipping the contents and description
    // lengths reaches the next entry.
    m_entries.Skip(uint64_t(m_item.m_contentsLength) + m_item.m_descriptionLength);
  }
  return VolumeEnd::Done;
}

VolumeEnd CVolumeWalk::Leave() {
  // The null volume is what IsEndOfFolder tests.
  WalkStep step{nullptr, nullptr, nullptr, m_slot, &m_path, 0};
  VolumeEnd end = Call(step);
  // Trimmed after the call, so the end-of-folder callback still sees the folder's own path.
  m_path.resize(m_pathLengths.back());
  m_pathLengths.pop_back();
  return end;
}

// Depth first along the node links, without recursion.
VolumeEnd CVolumeWalk::Run(CFolderNode* root) {
  m_root = root;
  CFolderNode* node = root;
  VolumeEnd end = Enter(node);
  while (end == VolumeEnd::Done) {
    if (node->FirstFolder() != nullptr) {
      node = node->FirstFolder();
      end = Enter(node);
      continue;
    }
    // Leave finished folders upwards until one has a next sibling.
    for (;;) {
      end = Leave();
      // Leaving the root ends the volume. Any result other than Done from a Leave or an Enter
      // stops the walk at once.
      if (end != VolumeEnd::Done || node == root) return end;
      if (node->NextFolder() != nullptr) {
        node = node->NextFolder();
        end = Enter(node);
        break;
      }
      node = static_cast<CFolderNode*>(node->Parent());
    }
  }
  return end;
}

}  // namespace

bool WalkVolumes(const VolumeTable& table, CNodeTree& store, uint32_t first, uint32_t last,
                 const WalkCallback& callback, uint32_t flags, const IEntryNameFilter* filter) {
  // Without a file nothing is read, and the walk reports itself incomplete.
  if (table.file == nullptr) return true;
  CCatalogueFile& file = *table.file;
  const int64_t saved = file.Tell();
  bool incomplete = false;
  // Slots are bounded by both the count and the table. With count 5 and 3 positions, only slots
  // 0..2 are read. The 64-bit slot keeps last = UINT32_MAX from wrapping.
  const uint64_t present = std::min<uint64_t>(table.count, table.positions.size());
  for (uint64_t slot = first; slot <= last && slot < present; ++slot) {
    CVolumeRecord record;
    // An unreadable record stops the whole walk, not only this slot.
    if (!ReadVolume(table, uint32_t(slot), record)) {
      incomplete = true;
      break;
    }
    // Calls receive the view's record when one has the same file area position, otherwise this
    // local record.
    CVolumeRecord* volume = FindVolumeNode(table, record);
    if (volume == nullptr) volume = &record;
    std::string path = (flags & kWalkPathsFromRoot) ? std::string("\\") : record.m_name + "\\";
    store.Clear();
    CFolderNode* root = new CFolderNode;
    store.AddChild(store.Root(), root);
    // Reads from the tree start where ReadVolume left the file. A failed tree read marks the walk
    // incomplete but goes on with the next slot.
    if (ReadRootFolder(file, *root) == 0 ||
        !ReadFolderTreeIntoStore(file, store, root, record.m_treeStart)) {
      incomplete = true;
      store.Clear();
      continue;
    }
    WalkStep step{nullptr, nullptr, volume, uint32_t(slot), nullptr, 0};
    // Stopping and skipping at the volume call both mark the walk incomplete and move on to the
    // next slot.
    if (callback && (!callback(step) || step.control == kWalkSkipVolume)) {
      incomplete = true;
      store.Clear();
      continue;
    }
    CVolumeWalk walk(file, *volume, uint32_t(slot), callback, path, filter);
    if (walk.Run(root) == VolumeEnd::Incomplete) incomplete = true;
    store.Clear();
  }
  // Restores the position saved before the first slot; a failed seek also counts as incomplete.
  if (!file.Seek(saved, 1)) incomplete = true;
  return incomplete;
}

/*
 * Loads the category block into a node tree, resolving each reference against the volume record it
 * names. It then indexes the references by the catalogue position of their rating word, so an
 * entry's categories can be found. Load reads the block header, ReadItems consumes the nested
 * lists with an explicit owner stack, and BuildIndex walks the result through WalkCategories
 * before sorting it. Load, Resolve and WalkCategories (when given a file) each restore the file
 * position they started from.
 */
#include "catalogue/Categories.h"

#include <algorithm>
#include <memory>

#include "catalogue/CFolderNode.h"
#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

// Every refusal of damaged category data returns through here, so this is the one place to observe
// such failures.
bool Damaged() { return false; }

// Fills the embedded item of a reference from the volume, file or folder it names.
bool ResolveFromVolume(const VolumeTable& table, CCategoryItem& item) {
  CCatalogueFile& file = *table.file;
  CVolumeRecord volume;
  if (!ReadVolume(table, item.m_slot, volume)) return Damaged();
  item.m_volumeName = volume.m_name;
  CFileItem& entry = item.m_item;
  if (item.IsVolume()) {
    entry.m_name = volume.m_name;
    // m_ratingPos is not set here, so a volume reference keeps the key 0 it is indexed under.
    entry.m_size = volume.m_totalSize;
    entry.m_time = volume.m_addedTime;
    entry.m_rating = volume.Type();
    entry.m_attributes = kAttrVolumeRow;
    return true;
  }
  if (item.IsFile()) {
    return (file.Seek(int64_t(volume.m_fileArea) + item.m_entryOffset, 1) &&
            ReadFileEntry(file, entry)) ||
           Damaged();
  }
  // The file stands at the tree start right after the record.
  CFolderNode folder;
  if (!file.Seek(item.m_entryOffset, 0) || !ReadFolderEntry(file, folder)) return Damaged();
  entry.m_name = std::move(folder.m_name);
  entry.m_attributes = folder.m_attributes;
  entry.m_time = folder.m_time;
  entry.m_size = folder.m_size;
  entry.m_rating = folder.m_rating;
  entry.m_commentSlot = folder.m_commentSlot;
  // The folder's own position is rebuilt from the tree start, because the stored offset is
  // relative to it.
  entry.m_entryPos = volume.m_treeStart + item.m_entryOffset;
  entry.m_ratingPos = folder.m_ratingPos;
  return true;
}

bool Resolve(const VolumeTable& table, CCategoryItem& item) {
  if (item.m_slot >= table.positions.size()) return Damaged();
  CCatalogueFile& file = *table.file;
  // The caller's position is restored whatever the outcome. The item counts as resolved only when
  // both the lookup and the restore succeed.
  const int64_t saved = file.Tell();
  const bool ok = ResolveFromVolume(table, item);
  return file.Seek(saved, 1) && ok;
}

// Reads an item's fields without resolving it (items being dropped).
bool SkipItem(CCatalogueFile& file) {
  uint32_t flags = 0;
  std::string text;
  if (!file.ReadU32(&flags)) return Damaged();
  // A folder item carries only flags and a name. A reference also has the entry offset and slot
  // words before its counted path; these are read and thrown away.
  if ((flags & kCategoryIsFolder) == 0) {
    uint32_t words[2];
    if (!file.Read(words, 4, 2)) return Damaged();
  }
  return file.ReadCounted(&text);
}

}  // namespace

CTreeNode* ReadCategoryItem(const VolumeTable& table) {
  CCatalogueFile& file = *table.file;
  uint32_t flags = 0;
  if (!file.ReadU32(&flags)) return nullptr;
  if (flags & kCategoryIsFolder) {
    // The node stays in a unique_ptr until its name is read, so a failed read frees it. On
    // success, ownership passes to the caller.
    auto folder = std::make_unique<CCategoryFolder>();
    folder->m_flags = flags;
    return file.ReadCounted(&folder->m_name) ? folder.release() : nullptr;
  }
  auto item = std::make_unique<CCategoryItem>();
  item->m_flags = flags;
  if (file.ReadU32(&item->m_entryOffset) && file.ReadU32(&item->m_slot) &&
      file.ReadCounted(&item->m_path) && Resolve(table, *item))
    return item.release();
  return nullptr;
}

namespace {

// Walks below one category folder without recursion; false when a call said stop.
bool WalkFolder(CCategoryFolder* top, const CategoryCallback& callback) {
  struct Frame {
    CCategoryFolder* folder;
    CTreeNode* next;  // next child to look at for subfolders
  };
  auto itemsOf = [&](CCategoryFolder* folder) {
    for (CTreeNode* child = folder->FirstChild(); child != nullptr; child = child->Next())
      if (dynamic_cast<CCategoryFolder*>(child) == nullptr && !callback(child, kCategoryItem))
        return false;
    return true;
  };
  if (!callback(top, kCategoryEnter) || !itemsOf(top)) return false;
  // For folder A holding item x and subfolder B with item y, the order is: enter A, x, enter B, y,
  // leave B, leave A. A folder's items are reported on entering it, before any subfolder.
  std::vector<Frame> stack{{top, top->FirstChild()}};
  while (!stack.empty()) {
    // `frame` must not be touched after push_back, which may move the stack's storage; the loop
    // continues straight after pushing.
    Frame& frame = stack.back();
    CCategoryFolder* sub = nullptr;
    // Skips non-folder children until the next subfolder and leaves `next` just after it, so the
    // scan resumes there once that subfolder is done.
    while (frame.next != nullptr && sub == nullptr) {
      sub = dynamic_cast<CCategoryFolder*>(frame.next);
      frame.next = frame.next->Next();
    }
    if (sub != nullptr) {
      if (!callback(sub, kCategoryEnter) || !itemsOf(sub)) return false;
      stack.push_back({sub, sub->FirstChild()});
      continue;
    }
    CCategoryFolder* done = frame.folder;
    stack.pop_back();
    if (!callback(done, kCategoryLeave)) return false;
  }
  return true;
}

}  // namespace

bool WalkCategories(CCatalogueFile* file, std::span<CTreeNode* const> folders,
                    const CategoryCallback& callback) {
  const int64_t saved = file != nullptr ? file->Tell() : 0;
  bool stopped = false;
  for (CTreeNode* node : folders) {
    auto* folder = dynamic_cast<CCategoryFolder*>(node);
    if (folder == nullptr) continue;
    if (!WalkFolder(folder, callback)) {
      stopped = true;
      break;
    }
  }
  // The closing call is made even after a stop, and a false from it also counts as stopped.
  if (!callback(nullptr, kCategoryLeave)) stopped = true;
  if (file != nullptr && !file->Seek(saved, 1)) stopped = true;
  return stopped;
}

void CCategories::Clear() {
  m_index.clear();
  m_tree.Clear();
}

std::vector<CTreeNode*> CCategories::TopLevel() const {
  std::vector<CTreeNode*> nodes;
  for (CTreeNode* n = m_tree.Root()->FirstChild(); n != nullptr; n = n->Next()) nodes.push_back(n);
  return nodes;
}

bool CCategories::Load(const VolumeTable& table, uint32_t position) {
  Clear();
  if (position == 0) return true;
  bool ok = false;
  if (table.file != nullptr) {
    CCatalogueFile& file = *table.file;
    const int64_t saved = file.Tell();
    uint32_t magic = 0, version = 0, unused = 0;
    // Either a matching magic or a version of 0 or 1 lets the block through. The third header word
    // is read only to step over it.
    ok = file.Seek(position, 1) && file.ReadU32(&magic) && file.ReadU32(&version) &&
         file.ReadU32(&unused) && (magic == kCategoryBlockMagic || version <= 1) &&
         ReadItems(table);
    if (!file.Seek(saved, 1)) ok = false;
  }
  if (!ok) {
    // Clearing again drops a partly built tree, so a failed load leaves no categories.
    Clear();
    qv::ShowMessage(qv::ViewerStrings(), 113, qv::MsgButtons::Ok, qv::MsgIcon::Error);
    return false;
  }
  BuildIndex();
  return true;
}

// The item lists without recursion: `owners` holds the node that receives each open
// level's items, or nullptr while the children of a dropped item are consumed.
bool CCategories::ReadItems(const VolumeTable& table) {
  CCatalogueFile& file = *table.file;
  std::vector<CTreeNode*> owners{m_tree.Root()};
  while (!owners.empty()) {
    uint32_t marker = 0;
    if (!file.ReadU32(&marker)) return Damaged();
    // Example: marker 1, folder A, marker 0, marker 0. This reads A under the root, pushes A for
    // its child list, pops A at the first 0 and pops the root at the second, ending the loop.
    if (marker == 0) {
      owners.pop_back();
      continue;
    }
    // Under a dropped item every descendant is skipped. Each one pushes nullptr so that its own
    // child list is consumed too.
    if (owners.back() == nullptr) {
      if (!SkipItem(file)) return false;
      owners.push_back(nullptr);
      continue;
    }
    CTreeNode* node = ReadCategoryItem(table);
    if (node == nullptr) return Damaged();
    auto* item = dynamic_cast<CCategoryItem*>(node);
    // Only references can be dropped; a category folder is kept even when its name is empty.
    if (item != nullptr && item->m_item.m_name.empty()) {
      delete node;
      owners.push_back(nullptr);
      continue;
    }
    m_tree.AddChild(owners.back(), node);
    owners.push_back(node);
  }
  return true;
}

void CCategories::BuildIndex() {
  m_index.clear();
  const std::vector<CTreeNode*> top = TopLevel();
  // The walk passes over top-level references, so they never enter the index.
  WalkCategories(nullptr, top, [this](CTreeNode* node, int event) {
    if (event == kCategoryItem)
      if (auto* item = dynamic_cast<CCategoryItem*>(node)) m_index.push_back(item);
    return true;
  });
  std::stable_sort(
      m_index.begin(), m_index.end(),
      [](const CCategoryItem* a, const CCategoryItem* b) { return a->Key() < b->Key(); });
}

std::optional<std::pair<size_t, size_t>> CCategories::FindCategoryRange(int64_t key) const {
  auto less = [](const CCategoryItem* item, int64_t k) { return item->Key() < k; };
  // lower_bound relies on m_index being sorted by Key, which BuildIndex ensures; the run of equal
  // keys is then scanned forward. For keys 0, 0, 120, 120, 300, key 120 gives (2, 2).
  auto first = std::lower_bound(m_index.begin(), m_index.end(), key, less);
  auto last = first;
  while (last != m_index.end() && (*last)->Key() == key) ++last;
  if (first == last) return std::nullopt;
  return std::make_pair(size_t(first - m_index.begin()), size_t(last - first));
}

std::string CCategories::CategoriesOfEntry(int64_t position) const {
  std::string lines;
  if (auto range = FindCategoryRange(position)) {
    for (size_t i = range->first; i < range->first + range->second; ++i) {
      if (!lines.empty()) lines += '\n';
      lines += CategoryPath(m_index[i]);
    }
  }
  return lines;
}

std::string CCategories::CategoriesOfVolume(uint32_t slot) const {
  std::string lines;
  // Volume references sit in the key-0 run; the volume and slot checks pick out those for this
  // slot.
  if (auto range = FindCategoryRange(0)) {
    for (size_t i = range->first; i < range->first + range->second; ++i) {
      if (!m_index[i]->IsVolume() || m_index[i]->m_slot != slot) continue;
      if (!lines.empty()) lines += '\n';
      lines += CategoryPath(m_index[i]);
    }
  }
  return lines;
}

std::string CategoryPath(const CTreeNode* node) {
  std::vector<const std::string*> names;
  // Walks from the parent upwards, so the node's own name is never included, and ancestors that
  // are not category folders add nothing.
  for (const CTreeNode* p = node != nullptr ? node->Parent() : nullptr; p != nullptr;
       p = p->Parent())
    if (auto* folder = dynamic_cast<const CCategoryFolder*>(p)) names.push_back(&folder->m_name);
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    path += **it;
    path += '/';
  }
  return path;
}

CTreeNode* FindCategoryByPath(const CCategories& categories, std::string path) {
  // A path without its final slash gets one, so "A/B" and "A/B/" match the same folder.
  if (path.empty() || path.back() != '/') path += '/';
  const CTreeNode* root = categories.Tree().Root();
  // NextInTree visits the whole tree in walk order, so the first folder with a matching path wins.
  for (CTreeNode* n = root->FirstChild(); n != nullptr; n = n->NextInTree(root)) {
    auto* folder = dynamic_cast<CCategoryFolder*>(n);
    if (folder != nullptr && CategoryPath(folder) + folder->m_name + "/" == path) return folder;
  }
  return nullptr;
}

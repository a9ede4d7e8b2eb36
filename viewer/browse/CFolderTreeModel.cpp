/*
 * Builds a lazy Qt tree of an invisible root, one database item, its volumes sorted by folded
 * name, and their folders. A volume's folders are hung in by AttachFolders, which takes ownership
 * of the node tree; until then rowCount gives 0 and hasChildren guesses from the record's counts.
 * Folder rows are made on first request by Build, also sorted by folded name, from const model
 * methods. TreeItem pointers are the indexes' internal pointers, and each item's row must equal
 * its position in its parent's children.
 */
#include "viewer/browse/CFolderTreeModel.h"

#include <QFont>
#include <algorithm>

#include "catalogue/CFolderNode.h"
#include "catalogue/DisplayName.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/IconLists.h"
#include "catalogue/ListSort.h"
#include "platform/CodePage.h"
#include "catalogue/RowText.h"

namespace qv {

CFolderTreeModel::CFolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<TreeItem>()) {}

CFolderTreeModel::~CFolderTreeModel() = default;

// Volumes are sorted before their items are made, so each item's row matches its position. Each
// item owns its record and keeps a raw pointer to it for display.
void CFolderTreeModel::Reset(const QString& rootText,
                             std::vector<std::unique_ptr<CVolumeRecord>> volumes) {
  beginResetModel();
  m_root = std::make_unique<TreeItem>();
  m_rootText = rootText;
  auto database = std::make_unique<TreeItem>();
  database->kind = TreeItem::kRoot;
  database->parent = m_root.get();
  database->built = true;
  std::sort(volumes.begin(), volumes.end(),
            [](const auto& a, const auto& b) { return CompareFolded(a->m_name, b->m_name) < 0; });
  for (auto& v : volumes) {
    auto item = std::make_unique<TreeItem>();
    item->kind = TreeItem::kVolume;
    item->parent = database.get();
    item->row = int(database->children.size());
    item->volume = v.get();
    item->record = std::move(v);
    database->children.push_back(std::move(item));
  }
  m_root->children.push_back(std::move(database));
  m_root->built = true;
  endResetModel();
}

std::string CFolderTreeModel::ItemText(const TreeItem* item) const {
  switch (item->kind) {
    case TreeItem::kRoot:
      return ToAnsi(m_rootText);
    case TreeItem::kVolume:
      return item->volume->m_name;
    case TreeItem::kFolder:
      return FolderDisplayName(*item->folder, m_show);
  }
  return {};
}

// The built flag is set first, so a repeated call makes no duplicates. A volume without attached
// folders and the database item (built in Reset) get no new children here.
void CFolderTreeModel::Build(TreeItem* item) const {
  if (item->built) return;
  item->built = true;
  CFolderNode* first = nullptr;
  if (item->kind == TreeItem::kVolume)
    first = item->folder ? item->folder->FirstFolder() : nullptr;
  else if (item->kind == TreeItem::kFolder)
    first = item->folder->FirstFolder();
  std::vector<CFolderNode*> nodes;
  for (CFolderNode* f = first; f; f = f->NextFolder()) nodes.push_back(f);
  std::sort(nodes.begin(), nodes.end(), [](const CFolderNode* a, const CFolderNode* b) {
    return CompareFolded(a->m_name, b->m_name) < 0;
  });
  item->children.reserve(nodes.size());
  for (CFolderNode* f : nodes) {
    auto child = std::make_unique<TreeItem>();
    child->kind = TreeItem::kFolder;
    child->parent = item;
    child->row = int(item->children.size());
    child->volume = item->volume;
    child->folder = f;
    item->children.push_back(std::move(child));
  }
}

const std::vector<std::unique_ptr<TreeItem>>& CFolderTreeModel::Children(TreeItem* item) const {
  Build(item);
  return item->children;
}

// An invalid index stands for the invisible root.
TreeItem* CFolderTreeModel::Item(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TreeItem*>(index.internalPointer()) : m_root.get();
}

// Relies on item->row being the item's position, which Reset and Build keep.
QModelIndex CFolderTreeModel::IndexOf(const TreeItem* item) const {
  if (!item || item == m_root.get()) return {};
  return createIndex(item->row, 0, const_cast<TreeItem*>(item));
}

// Folders are counted before the insert is announced, so the announced range matches the rows
// Build then makes. The volume's own dataChanged updates its bold font.
void CFolderTreeModel::AttachFolders(TreeItem* volume, std::unique_ptr<CNodeTree> tree,
                                     CFolderNode* rootFolder) {
  DetachFolders(volume);
  volume->tree = std::move(tree);
  volume->folder = rootFolder;
  volume->built = false;
  size_t count = 0;
  for (CFolderNode* f = rootFolder ? rootFolder->FirstFolder() : nullptr; f; f = f->NextFolder())
    ++count;
  if (count > 0) beginInsertRows(IndexOf(volume), 0, int(count) - 1);
  volume->loaded = true;  // rowCount() answers 0 until here
  Build(volume);
  if (count > 0) endInsertRows();
  const QModelIndex i = IndexOf(volume);
  emit dataChanged(i, i);
}

// Removal is announced and the items dropped before the node tree is freed, since folder items
// point into it. dataChanged is emitted only when a loaded volume becomes unloaded.
void CFolderTreeModel::DetachFolders(TreeItem* volume) {
  if (!volume->children.empty()) {
    beginRemoveRows(IndexOf(volume), 0, int(volume->children.size()) - 1);
    volume->children.clear();
    endRemoveRows();
  }
  volume->built = false;
  volume->folder = nullptr;
  volume->tree.reset();
  if (volume->loaded) {
    volume->loaded = false;
    const QModelIndex i = IndexOf(volume);
    emit dataChanged(i, i);
  }
}

// Returns every volume item's record in tree order, or nothing before the first Reset.
std::vector<CVolumeRecord*> CFolderTreeModel::LoadedRecords() const {
  std::vector<CVolumeRecord*> out;
  if (m_root->children.empty()) return out;
  for (auto& v : m_root->children.front()->children) out.push_back(v->volume);
  return out;
}

// Only column 0 exists; Children builds the parent's rows on first use.
QModelIndex CFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  TreeItem* p = Item(parent);
  const auto& kids = Children(p);
  if (size_t(row) >= kids.size()) return {};
  return createIndex(row, 0, kids[size_t(row)].get());
}

// The database item's parent is the invisible root, whose index is invalid.
QModelIndex CFolderTreeModel::parent(const QModelIndex& index) const {
  TreeItem* item = Item(index);
  if (!index.isValid() || !item->parent) return {};
  return IndexOf(item->parent);
}

int CFolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  TreeItem* item = Item(parent);
  if (item->kind == TreeItem::kVolume && !item->loaded) return 0;
  return int(Children(item).size());
}

// An unloaded volume reports children when its record counts any folders or files. Loaded items
// test FirstChild, which counts files too, while Build makes rows only for folders.
bool CFolderTreeModel::hasChildren(const QModelIndex& parent) const {
  TreeItem* item = Item(parent);
  if (!parent.isValid()) return !m_root->children.empty();
  switch (item->kind) {
    case TreeItem::kRoot:
      return !item->children.empty();
    case TreeItem::kVolume:
      if (!item->loaded) return item->volume->m_folderCount != 0 || item->volume->m_fileCount != 0;
      return item->folder && item->folder->FirstChild() != nullptr;
    case TreeItem::kFolder:
      return item->folder->FirstChild() != nullptr;
  }
  return false;
}

// The database item and loaded volumes are shown in bold.
QVariant CFolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TreeItem* item = Item(index);
  switch (role) {
    case Qt::DisplayRole:
      return FromAnsi(ItemText(item));
    case Qt::DecorationRole:
      switch (item->kind) {
        case TreeItem::kRoot:
          return ListIcon(kIconDatabase);
        case TreeItem::kVolume:
          return ListIcon(VolumeTypeIcon(item->volume->m_type));
        case TreeItem::kFolder:
          return ListIcon(item->folder->IsArchive() ? kIconArchive : kIconFolder);
      }
      return {};
    case Qt::FontRole:
      if (item->kind == TreeItem::kRoot || (item->kind == TreeItem::kVolume && item->loaded)) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    default:
      return {};
  }
}

}  // namespace qv

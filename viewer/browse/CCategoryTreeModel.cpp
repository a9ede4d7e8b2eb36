/*
 * Presents the document's category folders as a one-column Qt tree headed by a single root item.
 * Reset builds CategoryTreeItem records over the document's nodes, sorted per level, and fills a
 * node-to-item map. index, parent and rowCount then read only these records, and each QModelIndex
 * carries its item's pointer. Every Reset replaces all items, so indexes taken before it no longer
 * point to live items.
 */
#include "viewer/browse/CCategoryTreeModel.h"

#include <QFont>
#include <algorithm>

#include "catalogue/Categories.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/IconLists.h"

namespace qv {

const CCategoryFolder* CategoryTreeItem::Folder() const {
  // The root item holds the tree's root node, which need not be a folder, so only items with a
  // parent are cast.
  return parent ? static_cast<const CCategoryFolder*>(node) : nullptr;
}

CCategoryTreeModel::CCategoryTreeModel(QObject* parent) : QAbstractItemModel(parent) {
  Reset(nullptr);
}

CCategoryTreeModel::~CCategoryTreeModel() = default;

void CCategoryTreeModel::Reset(const CNodeTree* tree) {
  beginResetModel();
  m_byNode.clear();
  m_root = std::make_unique<CategoryTreeItem>();
  // With no tree the root item has no node, and the loop below adds no children.
  m_root->node = tree ? tree->Root() : nullptr;
  // Level by level without recursion: a category tree may be nested as deeply as its
  // file allows.
  std::vector<CategoryTreeItem*> pending{m_root.get()};
  while (!pending.empty()) {
    CategoryTreeItem* item = pending.back();
    pending.pop_back();
    if (!item->node) continue;
    std::vector<const CCategoryFolder*> folders;
    for (const CTreeNode* n = item->node->FirstChild(); n; n = n->Next())
      if (auto* f = dynamic_cast<const CCategoryFolder*>(n)) folders.push_back(f);
    // The sort is stable, so names that compare equal under CompareFolded keep their document
    // order.
    std::stable_sort(folders.begin(), folders.end(),
                     [](auto* a, auto* b) { return CompareFolded(a->m_name, b->m_name) < 0; });
    item->children.reserve(folders.size());
    for (const CCategoryFolder* f : folders) {
      auto child = std::make_unique<CategoryTreeItem>();
      child->node = f;
      child->parent = item;
      // row is the item's place among its sorted siblings, and IndexOf uses it as the QModelIndex
      // row.
      child->row = int(item->children.size());
      // The map lets IndexOfNode find a folder's item without a search. The root node is not in
      // it.
      m_byNode[f] = child.get();
      pending.push_back(child.get());
      item->children.push_back(std::move(child));
    }
  }
  endResetModel();
}

CategoryTreeItem* CCategoryTreeModel::Item(const QModelIndex& index) const {
  return index.isValid() ? static_cast<CategoryTreeItem*>(index.internalPointer()) : nullptr;
}

QModelIndex CCategoryTreeModel::IndexOf(const CategoryTreeItem* item) const {
  return item ? createIndex(item->row, 0, const_cast<CategoryTreeItem*>(item)) : QModelIndex();
}

QModelIndex CCategoryTreeModel::IndexOfNode(const CTreeNode* node) const {
  auto it = m_byNode.find(node);
  return it == m_byNode.end() ? QModelIndex() : IndexOf(it->second);
}

QModelIndex CCategoryTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  // The invisible top level has exactly one row, which is the root item.
  if (!parent.isValid()) return row == 0 ? IndexOf(m_root.get()) : QModelIndex();
  const CategoryTreeItem* p = Item(parent);
  return size_t(row) < p->children.size() ? IndexOf(p->children[size_t(row)].get()) : QModelIndex();
}

QModelIndex CCategoryTreeModel::parent(const QModelIndex& index) const {
  const CategoryTreeItem* item = Item(index);
  return item && item->parent ? IndexOf(item->parent) : QModelIndex();
}

int CCategoryTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return 1;
  if (parent.column() != 0) return 0;
  return int(Item(parent)->children.size());
}

QVariant CCategoryTreeModel::data(const QModelIndex& index, int role) const {
  const CategoryTreeItem* item = Item(index);
  if (!item) return {};
  switch (role) {
    case Qt::DisplayRole:
      // The root shows string-table entry 471, and folders show their stored name converted from
      // ANSI.
      return item->IsRoot() ? QStr(471) : FromAnsi(item->Folder()->m_name);
    case Qt::DecorationRole:
      return ListIcon(kIconCategory);
    case Qt::FontRole: {
      if (!item->IsRoot()) return {};
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    default:
      return {};
  }
}

}  // namespace qv

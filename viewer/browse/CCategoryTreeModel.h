// CCategoryTreeModel: the category tree as a Qt model: the root "Kategorie" and below
// it the document's category folders, each level in case-insensitive order. Items
// point to the document's nodes; nothing of a category is copied.
#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <unordered_map>
#include <vector>

class CCategoryFolder;
class CNodeTree;
class CTreeNode;

namespace qv {

struct CategoryTreeItem {
  const CTreeNode* node = nullptr;  // the category folder; the root item: the tree's root
  CategoryTreeItem* parent = nullptr;
  int row = 0;
  std::vector<std::unique_ptr<CategoryTreeItem>> children;

  bool IsRoot() const { return parent == nullptr; }
  const CCategoryFolder* Folder() const;
};

class CCategoryTreeModel : public QAbstractItemModel {
 public:
  explicit CCategoryTreeModel(QObject* parent = nullptr);
  ~CCategoryTreeModel() override;

  // Builds the items over `tree` (nullptr: only the root).
  void Reset(const CNodeTree* tree);
  CategoryTreeItem* Item(const QModelIndex& index) const;
  QModelIndex IndexOf(const CategoryTreeItem* item) const;
  // The item of a category folder node (invalid for other nodes).
  QModelIndex IndexOfNode(const CTreeNode* node) const;
  QModelIndex RootIndex() const { return index(0, 0); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override { return 1; }
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::unique_ptr<CategoryTreeItem> m_root;
  std::unordered_map<const CTreeNode*, CategoryTreeItem*> m_byNode;
};

}  // namespace qv

// CFolderTreeModel: the volume tree as a Qt model: the database as the root, its
// volumes, and below a loaded volume its folders and archives. The folder nodes are
// the core's (read by ReadVolumeFolders); the model only keeps, per shown parent,
// its children in the tree's alphabetical order, built when first asked for.
#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <vector>

#include "catalogue/CTreeNode.h"
#include "catalogue/CVolumeRecord.h"

class CFolderNode;
class CNodeTree;
class CVolumeRecord;

namespace qv {

struct TreeItem {
  enum Kind { kRoot, kVolume, kFolder };
  Kind kind = kRoot;
  TreeItem* parent = nullptr;
  int row = 0;
  CVolumeRecord* volume = nullptr;  // volume items and folders: their volume
  CFolderNode* folder = nullptr;    // folder items; volume items once loaded: the root
  std::vector<std::unique_ptr<TreeItem>> children;
  bool built = false;
  // Volume items.
  std::unique_ptr<CVolumeRecord> record;
  std::unique_ptr<CNodeTree> tree;
  bool loaded = false;
};

class CFolderTreeModel : public QAbstractItemModel {
 public:
  explicit CFolderTreeModel(QObject* parent = nullptr);
  ~CFolderTreeModel() override;

  void Reset(const QString& rootText, std::vector<std::unique_ptr<CVolumeRecord>> volumes);
  void SetShow(uint32_t show) { m_show = show; }
  TreeItem* Item(const QModelIndex& index) const;
  QModelIndex IndexOf(const TreeItem* item) const;
  TreeItem* Root() const { return m_root.get(); }
  // Puts a volume's read folder tree below its item (rootFolder: the volume's root).
  void AttachFolders(TreeItem* volume, std::unique_ptr<CNodeTree> tree, CFolderNode* rootFolder);
  // Drops a volume's folders.
  void DetachFolders(TreeItem* volume);
  // The children of an item (built on first use).
  const std::vector<std::unique_ptr<TreeItem>>& Children(TreeItem* item) const;
  std::vector<CVolumeRecord*> LoadedRecords() const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override { return 1; }
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  std::string ItemText(const TreeItem* item) const;

 private:
  void Build(TreeItem* item) const;

  std::unique_ptr<TreeItem> m_root;
  QString m_rootText;
  uint32_t m_show = 0;
};

}  // namespace qv

// CLeftView: the volume tree of a database window. Selecting an item decides what
// the file list shows (the volumes, a volume's root folder, a folder), loads a
// volume's folders on its first selection and drops them again when it is neither
// current nor expanded. UpdateSelectionInfo refreshes the status panes, the title,
// the comment window and the preview after every change of selection.
#pragma once

#include <QTreeView>
#include <string>
#include <vector>

#include "catalogue/VolumeReader.h"
#include "viewer/browse/CFolderTreeModel.h"

class CQuorvaneDoc;
class CFileItem;

namespace qv {

class CChildFrame;

// The keys both navigation trees (volumes, categories) share: Enter expands or collapses
// the current item, Tab and Shift+Tab are left to the frame's pane switching. False for
// other keys.
bool HandleNavigationTreeKey(QTreeView* tree, QKeyEvent* event);

class CLeftView : public QTreeView {
  Q_OBJECT
 public:
  CLeftView(CChildFrame* frame, CQuorvaneDoc* doc);
  ~CLeftView() override;

  void FillTree();
  void ClearTree();
  // `notified`: called for a selection change (re-sorts the list).
  void OnSelchanged(bool notified = true);
  void UpdateSelectionInfo(int listRow = -1);
  bool GetSelectionComment(std::string* text) const;
  void ExpandAll();
  // Selects the item of a volume / a folder name below the selected item.
  bool SelectVolume(const CVolumeRecord* volume);
  bool SelectChildFolder(const std::string& name);
  // Selects the volume of a slot; false when the tree has none.
  bool SelectVolumeSlot(uint32_t slot);
  // Selects the database item (and lists the volumes again when it was selected).
  void SelectRoot();
  void SelectParent();

  CFolderTreeModel* TreeModel() const { return m_model; }
  CVolumeRecord* CurrentVolume() const { return m_currentVolume; }
  const std::string& CurrentPath() const { return m_currentPath; }
  uint64_t FolderSize() const { return m_totalSize; }
  uint32_t FolderFiles() const { return m_fileCount; }
  TreeItem* SelectedItem() const;
  void SetSuppressRedraw(bool on) { m_suppressRedraw = on; }
  VolumeTable Table() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool LoadVolumeFolders(TreeItem* volume);
  void UnloadOthers(TreeItem* keep);
  void FillList(TreeItem* item);
  std::string BuildPath(const TreeItem* item) const;

  CChildFrame* m_frame;
  CQuorvaneDoc* m_doc;
  CFolderTreeModel* m_model;
  std::vector<uint32_t> m_positions;
  CVolumeRecord* m_currentVolume = nullptr;
  std::string m_currentPath;
  uint64_t m_totalSize = 0;
  uint32_t m_fileCount = 0;
  bool m_suppressRedraw = false;
  bool m_inSelchange = false;
};

}  // namespace qv

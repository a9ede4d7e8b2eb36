// CCategoryView: the category tree of a database window, shown in the left pane instead
// of the volume tree (32892). Selecting a category lists its subcategories and the
// volumes, folders and files it refers to in the file list (category contents); the
// rows are the document's category nodes, which nothing here changes.
#pragma once

#include <QTreeView>
#include <string>

#include "catalogue/CategoryList.h"
#include "viewer/browse/CCategoryTreeModel.h"

class CQuorvaneDoc;

namespace qv {

class CChildFrame;

class CCategoryView : public QTreeView {
  Q_OBJECT
 public:
  CCategoryView(CChildFrame* frame, CQuorvaneDoc* doc);
  ~CCategoryView() override;

  // Builds the tree from the document's categories, expands the root and the folders
  // marked expanded, and selects `select` (a category folder node) or the root.
  void FillCategoryTree(const CTreeNode* select = nullptr);
  // Lists the selected category (only while this view is the one shown).
  // `notified`: called for a selection change (re-sorts the list).
  void OnSelchanged(bool notified = true);
  void UpdateSelectionInfo(int listRow = -1);
  void ExpandAll();
  // Activation of a category row: "..", a subcategory; false for a reference (found in
  // the database by the frame).
  bool ActivateRow(int row);

  // For windows that show category rows elsewhere (the search results): shows the
  // category tree, selects the category of `path` ("A/B/", ANSI; "" the root) and, when
  // given, the list row of `reference` (a node of that category). False when the path
  // names no category; the row is then left unselected.
  bool SelectCategory(const std::string& path, const CTreeNode* reference = nullptr);

  CCategoryTreeModel* TreeModel() const { return m_model; }
  const std::string& CurrentPath() const { return m_currentPath; }
  const CategoryTotals& Totals() const { return m_totals; }
  CategoryTreeItem* SelectedItem() const;
  void SetSuppressRedraw(bool on) { m_suppressRedraw = on; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool IsShown() const;

  CChildFrame* m_frame;
  CQuorvaneDoc* m_doc;
  CCategoryTreeModel* m_model;
  std::string m_currentPath;
  CategoryTotals m_totals;
  bool m_suppressRedraw = false;
  bool m_inSelchange = false;
};

}  // namespace qv

/*
 * Shows the category tree in the frame's left pane and fills the frame's list view with the
 * current category's contents. Each change of current item reaches OnSelchanged through the
 * selection model. OnSelchanged refills the list and then calls UpdateSelectionInfo for the
 * status, title, totals and bars. FillCategoryTree, ActivateRow and SelectCategory work by moving
 * the current index, and no refill happens while the tree is not the shown left view.
 */
#include "viewer/browse/CCategoryView.h"

#include <QApplication>
#include <QKeyEvent>

#include "catalogue/CQuorvaneDoc.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CPaneSplitterWnd.h"
#include "viewer/frame/ControlBars.h"

namespace qv {

CCategoryView::CCategoryView(CChildFrame* frame, CQuorvaneDoc* doc) : m_frame(frame), m_doc(doc) {
  setObjectName(QStringLiteral("CategoryTree"));
  m_model = new CCategoryTreeModel(this);
  setModel(m_model);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setRootIsDecorated(true);
  setEditTriggers(NoEditTriggers);
  // Changes made by setCurrentIndex in this class refill the list too. m_inSelchange blocks a
  // second refill while one is running.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!m_inSelchange) OnSelchanged(true);
  });
}

CCategoryView::~CCategoryView() = default;

bool CCategoryView::IsShown() const {
  return m_frame->Splitter() && m_frame->Splitter()->CurrentView(0) == this;
}

CategoryTreeItem* CCategoryView::SelectedItem() const { return m_model->Item(currentIndex()); }

void CCategoryView::FillCategoryTree(const CTreeNode* select) {
  m_model->Reset(m_doc && m_doc->IsOpen() ? &m_doc->Categories().Tree() : nullptr);
  const QModelIndex root = m_model->RootIndex();
  std::vector<QModelIndex> pending{root};
  while (!pending.empty()) {
    const QModelIndex i = pending.back();
    pending.pop_back();
    const CCategoryFolder* folder = m_model->Item(i)->Folder();
    // Folders marked kCategoryExpanded in the document open again. The walk visits every item,
    // including those under collapsed folders.
    if (folder && (folder->m_flags & kCategoryExpanded)) expand(i);
    for (int r = 0; r < m_model->rowCount(i); ++r) pending.push_back(m_model->index(r, 0, i));
  }
  expand(root);
  QModelIndex selected = select ? m_model->IndexOfNode(select) : root;
  // A node with no item in the model falls back to the root.
  if (!selected.isValid()) selected = root;
  setCurrentIndex(selected);
  scrollTo(selected);
}

void CCategoryView::OnSelchanged(bool /*notified*/) {
  if (!m_doc || !m_doc->IsOpen() || !IsShown()) return;
  CategoryTreeItem* item = SelectedItem();
  if (!item) return;
  m_inSelchange = true;
  const CCategoryFolder* folder = item->Folder();
  // The root gives an empty path, and a folder's path ends with "/".
  m_currentPath = folder ? CategoryPath(folder) + folder->m_name + "/" : std::string();
  CQuorvaneView* list = m_frame->GetListView();
  list->Clear();
  // Updates stay off while the rows are filled and sorted and the first one is selected.
  list->setUpdatesEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CategoryRows rows;
  // The returned totals are kept for the totals pane in UpdateSelectionInfo.
  m_totals = ListCategory(item->node, item->IsRoot(), rows);
  list->SetCategoryRows(std::move(rows), m_doc->File());
  list->Resort();  // after every refill, as the volume tree's: never in stored order
  if (list->Model()->rowCount() > 0) list->SelectOnly(0);
  list->setUpdatesEnabled(true);
  m_suppressRedraw = false;
  QApplication::restoreOverrideCursor();
  m_inSelchange = false;
  UpdateSelectionInfo();
}

void CCategoryView::UpdateSelectionInfo(int listRow) {
  if (!m_doc || !m_doc->IsOpen()) return;
  CQuorvaneView* list = m_frame->GetListView();
  m_frame->SetStatusPane(0, FromAnsi(list->StatusText(listRow)));
  m_frame->SetLocationTitle(m_currentPath);
  m_frame->SetTotalsPane(m_totals.totalSize, m_totals.references);
  if (hasFocus()) {  // categories carry no comment of their own
    m_frame->CommentBar()->SetText(QString());
    m_frame->PreviewBar()->SetBitmap({});
    return;
  }
  // When the list has focus, the list view fills the comment and preview bars for `listRow`.
  list->ShowRowInBars(listRow);
}

void CCategoryView::ExpandAll() {
  if (currentIndex().isValid()) expandRecursively(currentIndex());
}

bool CCategoryView::ActivateRow(int row) {
  CQuorvaneView* list = m_frame->GetListView();
  const CategoryRow* c = list->Model()->CategoryAt(row);
  CategoryTreeItem* item = SelectedItem();
  // True marks a row handled here or one that needs nothing. False marks a row that is neither the
  // parent row nor a subcategory row.
  if (!c || !item) return true;
  if (c->kind == CategoryRow::kParent) {
    if (item->IsRoot()) return true;
    const CTreeNode* left = item->node;
    m_suppressRedraw = true;
    // Moving up refills the list through OnSelchanged, and then the row of the category just left
    // is selected.
    setCurrentIndex(m_model->IndexOf(item->parent));
    CFileListModel* model = list->Model();
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->CategoryAt(r)->node == left) list->SelectOnly(r);
    return true;
  }
  if (c->kind == CategoryRow::kSubcategory) {
    const QModelIndex child = m_model->IndexOfNode(c->node);
    if (child.isValid()) {
      // The current folder is expanded first so that the child is visible when it becomes current.
      expand(currentIndex());
      setCurrentIndex(child);
    }
    return true;
  }
  return false;
}

bool CCategoryView::SelectCategory(const std::string& path, const CTreeNode* reference) {
  if (!m_doc || !m_doc->IsOpen()) return false;
  const QModelIndex target =
      path.empty() ? m_model->RootIndex()
                   : m_model->IndexOfNode(FindCategoryByPath(m_doc->Categories(), path));
  if (!target.isValid()) return false;
  m_frame->ShowCategoryTree();
  if (currentIndex() != target) setCurrentIndex(target);
  scrollTo(target);
  if (!reference) return true;
  CQuorvaneView* list = m_frame->GetListView();
  CFileListModel* model = list->Model();
  for (int r = 0; r < model->rowCount(); ++r) {
    if (model->CategoryAt(r)->node == reference) {
      // Focus moves to the list first, so UpdateSelectionInfo shows the row's comment instead of
      // clearing the bars.
      list->CurrentView()->setFocus();
      list->SelectOnly(r);
      UpdateSelectionInfo(r);
      return true;
    }
  }
  // A reference that is not listed under the category still counts as success.
  return true;
}

void CCategoryView::keyPressEvent(QKeyEvent* event) {
  if (!HandleNavigationTreeKey(this, event)) QTreeView::keyPressEvent(event);
}

void CCategoryView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  // Gaining focus clears the comment and preview bars, because UpdateSelectionInfo sees that the
  // tree has focus.
  UpdateSelectionInfo();
}

}  // namespace qv

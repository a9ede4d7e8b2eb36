/*
 * Links and unlinks tree nodes and walks or deletes subtrees iteratively. It follows the parent,
 * sibling and child pointers instead of recursing or keeping a stack.
 */
#include "catalogue/CTreeNode.h"

CTreeNode* CTreeNode::NextInTree(const CTreeNode* top) const {
  if (m_firstChild != nullptr) return m_firstChild;
  const CTreeNode* node = this;
  // Example: a leaf without a next sibling climbs to its parent and takes that parent's next
  // sibling. Reaching top ends the walk, so top's own siblings are never visited.
  while (node != top && node != nullptr) {
    if (node->m_next != nullptr) return node->m_next;
    node = node->m_parent;
  }
  return nullptr;
}

void CNodeTree::AddChild(CTreeNode* parent, CTreeNode* child) {
  child->m_parent = parent;
  child->m_next = nullptr;
  child->m_prev = parent->m_lastChild;
  if (parent->m_lastChild != nullptr)
    parent->m_lastChild->m_next = child;
  else
    parent->m_firstChild = child;
  parent->m_lastChild = child;
  ++m_count;
}

size_t CNodeTree::DeleteBelow(CTreeNode* top) {
  size_t deleted = 0;
  CTreeNode* node = top->m_firstChild;
  while (node != nullptr) {
    if (node->m_firstChild != nullptr) {
      node = node->m_firstChild;
      continue;
    }
    // A leaf: unlink it from the front of its parent's list and delete it.
    CTreeNode* parent = node->m_parent;
    // Removing always from the front of the list keeps it consistent. Once the last child goes,
    // the parent has become a leaf and is deleted on a later pass.
    parent->m_firstChild = node->m_next;
    if (node->m_next != nullptr)
      node->m_next->m_prev = nullptr;
    else
      parent->m_lastChild = nullptr;
    CTreeNode* following = node->m_next != nullptr ? node->m_next : parent;
    delete node;
    ++deleted;
    // Stopping at top deletes only top's descendants and leaves its child pointers null.
    node = following == top ? nullptr : following;
  }
  return deleted;
}

void CNodeTree::Delete(CTreeNode* node) {
  // The embedded root is not heap-allocated and is never deleted.
  if (node == nullptr || node == &m_root) return;
  // The subtree's nodes are uncounted here, and the node itself is uncounted below.
  m_count -= DeleteBelow(node);
  CTreeNode* parent = node->m_parent;
  if (node->m_prev != nullptr)
    node->m_prev->m_next = node->m_next;
  else if (parent != nullptr)
    parent->m_firstChild = node->m_next;
  if (node->m_next != nullptr)
    node->m_next->m_prev = node->m_prev;
  else if (parent != nullptr)
    parent->m_lastChild = node->m_prev;
  delete node;
  --m_count;
}

void CNodeTree::Clear() { m_count -= DeleteBelow(&m_root); }

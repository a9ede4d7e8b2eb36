// CTreeNode and CNodeTree: the document's trees (a volume's folders, the categories).
//
// A node links to its previous and next sibling, its parent and its first child; it
// also keeps its last child so that appending a child costs the same at any width.
// CNodeTree owns every node below its embedded root and frees them through their
// virtual destructors. Nothing here recurses: trees read from a catalogue may be
// nested as deeply as the file allows.
#pragma once

#include <cstddef>

class CNodeTree;

class CTreeNode {
 public:
  CTreeNode() = default;
  virtual ~CTreeNode() = default;
  CTreeNode(const CTreeNode&) = delete;
  CTreeNode& operator=(const CTreeNode&) = delete;

  CTreeNode* Prev() const { return m_prev; }
  CTreeNode* Next() const { return m_next; }
  CTreeNode* Parent() const { return m_parent; }
  CTreeNode* FirstChild() const { return m_firstChild; }
  CTreeNode* LastChild() const { return m_lastChild; }

  // The next node of a depth-first, parents-first walk below `top` (not leaving it);
  // nullptr after the last one.
  CTreeNode* NextInTree(const CTreeNode* top) const;

 private:
  friend class CNodeTree;
  CTreeNode* m_prev = nullptr;
  CTreeNode* m_next = nullptr;
  CTreeNode* m_parent = nullptr;
  CTreeNode* m_firstChild = nullptr;
  CTreeNode* m_lastChild = nullptr;
};

class CNodeTree {
 public:
  CNodeTree() = default;
  ~CNodeTree() { Clear(); }
  CNodeTree(const CNodeTree&) = delete;
  CNodeTree& operator=(const CNodeTree&) = delete;

  // The embedded, invisible root.
  CTreeNode* Root() { return &m_root; }
  const CTreeNode* Root() const { return &m_root; }
  // Number of nodes below the root.
  size_t Count() const { return m_count; }

  // Takes `child` (a fresh, unlinked node) and appends it after the last child of
  // `parent` (a node of this tree).
  void AddChild(CTreeNode* parent, CTreeNode* child);
  // Unlinks `node` (not the root) and deletes it together with everything below it.
  void Delete(CTreeNode* node);
  // Deletes every node below the root.
  void Clear();

 private:
  // Deletes the nodes below `top`, deepest first, without recursion; returns how many.
  static size_t DeleteBelow(CTreeNode* top);

  CTreeNode m_root;
  size_t m_count = 0;
};

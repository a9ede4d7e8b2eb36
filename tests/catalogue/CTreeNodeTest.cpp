/*
 * Tests the node tree's ownership and links. Named counts live nodes in g_alive, so each test can
 * check that deleting a node frees its whole subtree and that clearing frees everything. Children
 * walks siblings both ways to check that forward and backward links agree. The pool test
 * allocates, frees and reallocates folder nodes in a scattered pattern before handing them to a
 * tree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/CFolderNode.h"
#include "catalogue/CTreeNode.h"

namespace {

int g_alive = 0;

struct Named : CTreeNode {
  explicit Named(std::string n) : name(std::move(n)) { ++g_alive; }
  ~Named() override { --g_alive; }
  std::string name;
};

std::string Children(const CTreeNode* parent) {
  std::string out;
  for (const CTreeNode* c = parent->FirstChild(); c != nullptr; c = c->Next())
    out += static_cast<const Named*>(c)->name;
  std::string back;
  for (const CTreeNode* c = parent->LastChild(); c != nullptr; c = c->Prev())
    back.insert(0, static_cast<const Named*>(c)->name);
  EXPECT_EQ(out, back) << "sibling links disagree";
  return out;
}

TEST(NodeTree, AppendDeleteAndClear) {
  {
    CNodeTree tree;
    auto* a = new Named("a");
    auto* b = new Named("b");
    auto* c = new Named("c");
    tree.AddChild(tree.Root(), a);
    tree.AddChild(tree.Root(), b);
    tree.AddChild(tree.Root(), c);
    tree.AddChild(b, new Named("x"));
    tree.AddChild(b, new Named("y"));
    EXPECT_EQ(Children(tree.Root()), "abc");
    EXPECT_EQ(Children(b), "xy");
    EXPECT_EQ(b->FirstChild()->Parent(), b);
    EXPECT_EQ(tree.Count(), 5u);

    // Parents-first order below the root.
    std::string order;
    // NextInTree stops at the given root, so the walk visits only its descendants, each parent
    // before its children.
    for (CTreeNode* n = tree.Root()->FirstChild(); n != nullptr; n = n->NextInTree(tree.Root()))
      order += static_cast<Named*>(n)->name;
    EXPECT_EQ(order, "abxyc");

    // Deleting b takes x and y with it: the count drops from 5 to 2 and two Named objects stay
    // alive.
    tree.Delete(b);
    EXPECT_EQ(Children(tree.Root()), "ac");
    EXPECT_EQ(tree.Count(), 2u);
    EXPECT_EQ(g_alive, 2);
    tree.Delete(a);
    tree.Delete(c);
    EXPECT_EQ(Children(tree.Root()), "");
    tree.AddChild(tree.Root(), new Named("d"));
    EXPECT_EQ(Children(tree.Root()), "d");
  }
  EXPECT_EQ(g_alive, 0) << "the tree frees what it owns";
}

// A chain 300000 deep with 1000 leaves at its bottom; a recursive clear would need one stack frame
// per level.
TEST(NodeTree, ClearsDeepAndWideTreesWithoutRecursion) {
  CNodeTree tree;
  CTreeNode* node = tree.Root();
  for (int i = 0; i < 300000; ++i) {
    auto* next = new Named("");
    tree.AddChild(node, next);
    node = next;
  }
  for (int i = 0; i < 1000; ++i) tree.AddChild(node, new Named(""));
  EXPECT_EQ(g_alive, 301000);
  tree.Clear();
  EXPECT_EQ(tree.Count(), 0u);
  EXPECT_EQ(g_alive, 0);
  EXPECT_EQ(tree.Root()->FirstChild(), nullptr);
}

// Folder nodes come from a pool: thousands of them over several regions, given back in
// an order that empties some regions and leaves others part used, then taken again,
// each keep what was written into them; a tree frees them as delete does.
TEST(FolderNodePool, NodesKeepTheirContentsAcrossRegions) {
  constexpr uint32_t kNodes = 40000;  // about four regions
  std::vector<std::unique_ptr<CFolderNode>> nodes(kNodes);
  for (uint32_t i = 0; i < kNodes; ++i) {
    nodes[i] = std::make_unique<CFolderNode>();
    nodes[i]->m_fileCount = i;
    nodes[i]->m_name = std::string(i % 40, 'n');
  }
  for (uint32_t i = 0; i < kNodes; ++i)
    if (i % 3 != 0 || i < kNodes / 2) nodes[i].reset();
  for (uint32_t i = 0; i < kNodes; ++i) {
    if (!nodes[i]) {
      nodes[i] = std::make_unique<CFolderNode>();
      nodes[i]->m_fileCount = kNodes + i;
      nodes[i]->m_name = std::string(i % 30, 'm');
    }
  }
  for (uint32_t i = 0; i < kNodes; ++i) {
    const bool kept = i % 3 == 0 && i >= kNodes / 2;
    ASSERT_EQ(nodes[i]->m_fileCount, kept ? i : kNodes + i) << i;
    ASSERT_EQ(nodes[i]->m_name, std::string(i % (kept ? 40 : 30), kept ? 'n' : 'm')) << i;
  }
  CNodeTree tree;
  // The tree takes ownership of the released nodes and frees them on Clear.
  for (std::unique_ptr<CFolderNode>& node : nodes) tree.AddChild(tree.Root(), node.release());
  EXPECT_EQ(tree.Count(), kNodes);
  tree.Clear();
  EXPECT_EQ(tree.Root()->FirstChild(), nullptr);
}

}  // namespace

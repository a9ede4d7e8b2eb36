// The listing of one category, its sort and its cell texts, and the way from a
// reference to its folders in the volume tree; on a category tree built in memory.
#include <gtest/gtest.h>

#include "catalogue/CFolderNode.h"
#include "catalogue/CategoryList.h"
#include "catalogue/DisplayName.h"
#include "catalogue/ListSort.h"
#include "catalogue/RowText.h"

using qv::CategoryRow;

namespace {

using Strings = std::vector<std::string>;

// Builds category trees in memory; each node is allocated here and handed to the tree with
// AddChild, and nothing here deletes it.
struct Tree {
  CNodeTree tree;
  CCategoryFolder* Folder(CTreeNode* parent, const std::string& name) {
    auto* f = new CCategoryFolder;
    f->m_name = name;
    tree.AddChild(parent, f);
    return f;
  }
  // Time and rating are derived from size so that those sort keys follow the size: size 10 gives
  // time 10000 and rating 4 (10 mod 6).
  CCategoryItem* Ref(CTreeNode* parent, uint32_t flags, const std::string& name, uint64_t size,
                     const std::string& volume = "Data", const std::string& path = "\\Docs") {
    auto* r = new CCategoryItem;
    r->m_flags = flags;
    r->m_item.m_name = name;
    r->m_item.m_size = size;
    r->m_item.m_time = size * 1000;
    r->m_item.m_rating = uint16_t(size % 6);
    r->m_volumeName = volume;
    r->m_path = path;
    tree.AddChild(parent, r);
    return r;
  }
};

std::vector<std::string> Names(const qv::CategoryRows& rows) {
  std::vector<std::string> out;
  for (const CategoryRow& r : rows) out.push_back(r.Name());
  return out;
}

}  // namespace

// The second ListCategory argument marks the top level. There, top-level references such as stray
// are left out and no parent row comes first. Inside A, a .. row leads, then subcategories, then
// references in insertion order.
TEST(CategoryList, ListsSubcategoriesAndReferencesButNoTopLevelReferences) {
  Tree t;
  CCategoryFolder* a = t.Folder(t.tree.Root(), "A");
  t.Ref(t.tree.Root(), kCategoryRefFile, "stray", 1);  // in no category
  t.Folder(a, "B");
  t.Ref(a, kCategoryRefFile, "f", 10);
  t.Ref(a, kCategoryRefVolume, "Disk", 100);
  t.Ref(a, kCategoryRefFile, "unknown", kUnknownSize);
  t.Folder(t.tree.Root(), "C");

  qv::CategoryRows rows;
  qv::CategoryTotals top = qv::ListCategory(t.tree.Root(), true, rows);
  EXPECT_EQ(Names(rows), (Strings{"A", "C"}));
  EXPECT_EQ(top.subcategories, 2u);
  EXPECT_EQ(top.references, 0u);

  qv::CategoryTotals inA = qv::ListCategory(a, false, rows);
  EXPECT_EQ(Names(rows), (Strings{"..", "B", "f", "Disk", "unknown"}));
  EXPECT_EQ(rows[0].kind, CategoryRow::kParent);
  EXPECT_EQ(rows[1].Folder()->m_name, "B");
  EXPECT_EQ(rows[2].Reference()->m_item.m_size, 10u);
  EXPECT_EQ(inA.subcategories, 1u);
  EXPECT_EQ(inA.references, 3u);
  // totalSize adds only known sizes: 10 plus 100 gives 110.
  EXPECT_EQ(inA.totalSize, 110u) << "an unknown size adds nothing";
}

// Rows keep their groups in every direction: .. first, then category folders mixed with folder
// references, then volumes, then files; only the order within a group follows the key.
TEST(CategoryList, SortKeepsGroupsInEveryDirection) {
  Tree t;
  CCategoryFolder* a = t.Folder(t.tree.Root(), "A");
  t.Ref(a, kCategoryRefFile, "b.txt", 3ull << 30, "Zeta", "\\x");
  t.Ref(a, kCategoryRefFile, "a.txt", 1ull << 30, "Alfa", "\\y");
  t.Ref(a, kCategoryRefFile, "c.txt", 1ull << 30, "Alfa", "\\a");
  t.Ref(a, kCategoryRefVolume, "Disk", 5);
  t.Ref(a, kCategoryRefFolder, "Docs", 7);
  t.Folder(a, "sub");
  qv::CategoryRows rows;
  qv::ListCategory(a, false, rows);
  struct Case {
    int key;
    bool ascending;
    Strings order;
  };
  // Key 2 is the size. a.txt and c.txt both hold 1 GiB and tie by name, and a descending sort
  // reverses that tie as well. Under key 4 the category folder, which has no volume, sorts before
  // Docs on Data; key 5 compares paths, \a before \x before \y.
  const Case cases[] = {
      {0, true, {"..", "Docs", "sub", "Disk", "a.txt", "b.txt", "c.txt"}},
      {0, false, {"..", "sub", "Docs", "Disk", "c.txt", "b.txt", "a.txt"}},
      {2, true, {"..", "sub", "Docs", "Disk", "a.txt", "c.txt", "b.txt"}},  // ties by name
      {2, false, {"..", "Docs", "sub", "Disk", "b.txt", "c.txt", "a.txt"}},
      {4, true, {"..", "sub", "Docs", "Disk", "a.txt", "c.txt", "b.txt"}},  // volume name
      {5, true, {"..", "sub", "Docs", "Disk", "c.txt", "b.txt", "a.txt"}},  // containing path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << (c.ascending ? " up" : " down"));
    // Each case sorts, in place, the rows left by the case before.
    qv::SortCategoryRows(rows, c.key, c.ascending, {});
    EXPECT_EQ(Names(rows), c.order);
  }
  // The comment key reads each row's text once.
  int reads = 0;
  // Key 6 sorts by the text the callback returns. The 7 rows, .. included, give 7 calls, and
  // b.txt, the only row given aaa, leads the files.
  qv::SortCategoryRows(rows, 6, true, [&reads](const CategoryRow& r) {
    ++reads;
    return r.Name() == "b.txt" ? std::string("aaa") : std::string("zzz");
  });
  EXPECT_EQ(reads, 7);
  EXPECT_EQ(rows[4].Name(), "b.txt");
}

TEST(CategoryList, CellTexts) {
  Tree t;
  CCategoryFolder* a = t.Folder(t.tree.Root(), "A");
  t.Folder(a, "Sub");
  CCategoryItem* file = t.Ref(a, kCategoryRefFile, "Read.Me", 1234567, "Data", "\\Docs\\Old");
  file->m_item.m_rating = 3;
  CCategoryItem* volume = t.Ref(a, kCategoryRefVolume, "Disk", 2048, "Disk", "");
  volume->m_item.m_rating = 5;  // the volume type
  qv::CategoryRows rows;
  qv::ListCategory(a, false, rows);
  qv::RowTextOptions options;
  // kShowUpper upper-cases file names and paths but not category folder names.
  options.show = qv::kShowUpper;
  auto text = [&](int row, int col) {
    return qv::CategoryRowText(rows[size_t(row)], col, options,
                               [](const CategoryRow&) { return std::string("one\r\ntwo"); });
  };
  EXPECT_EQ(text(0, qv::kCatName), "..");
  EXPECT_EQ(text(0, qv::kCatSize), "");
  EXPECT_EQ(text(1, qv::kCatName), "Sub");
  EXPECT_EQ(text(1, qv::kCatVolume), "");
  EXPECT_EQ(text(2, qv::kCatName), "READ.ME");
  EXPECT_EQ(text(2, qv::kCatRating), "[3]");
  // 1234567 bytes over 1048576 is about 1.177, shown as 1.18 MB.
  EXPECT_EQ(text(2, qv::kCatSize), "1.18 MB");
  EXPECT_EQ(text(2, qv::kCatVolume), "Data");
  EXPECT_EQ(text(2, qv::kCatPath), "\\DOCS\\OLD");
  EXPECT_EQ(text(2, qv::kCatComment), "one..");
  EXPECT_EQ(text(3, qv::kCatRating), "") << "a volume has no rating";
  // A file's multi-line comment shows its first line followed by .., while a volume's shows its
  // lines joined by a comma and a space.
  EXPECT_EQ(text(3, qv::kCatComment), "one, two") << "a volume's comment as the volume list";
  options.onlyBytes = true;
  options.showFiles = false;  // not a folder-contents setting
  // With onlyBytes the size is the exact byte count grouped by spaces.
  EXPECT_EQ(text(2, qv::kCatSize), "1 234 567");
}

// ReferenceFolders splits the path at backslashes or slashes and ignores empty parts at either
// end. A folder reference adds its own name as the last folder and a file reference does not;
// non-ASCII names pass through unchanged.
TEST(CategoryList, ReferenceFoldersLeadToTheEntry) {
  struct Case {
    uint32_t flags;
    std::string path, name;
    Strings folders;
  };
  const Case cases[] = {
      {kCategoryRefFile, "\\Docs\\Old", "a.txt", {"Docs", "Old"}},
      {kCategoryRefFile, "\\Docs\\Old\\", "a.txt", {"Docs", "Old"}},
      {kCategoryRefFile, "\\", "a.txt", {}},
      {kCategoryRefFile, "", "a.txt", {}},
      {kCategoryRefFolder, "\\Docs", "Old", {"Docs", "Old"}},
      {kCategoryRefFolder, "\\", "Docs", {"Docs"}},
      {kCategoryRefFile, "Fotky/2019 Léto", "a.jpg", {"Fotky", "2019 Léto"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.name);
    CCategoryItem ref;
    ref.m_flags = c.flags;
    ref.m_path = c.path;
    ref.m_item.m_name = c.name;
    EXPECT_EQ(qv::ReferenceFolders(ref), c.folders);
  }
}

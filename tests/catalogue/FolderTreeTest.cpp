/*
 * Tests reading a volume's folder tree and listing one folder, on catalogues built with the writer
 * from RecordsTestUtil. ReadVolumeFolders fills a CNodeTree and a CVolumeRecord from the volume
 * table, and ReadFolderToList then takes that record and one node and produces rows and totals.
 * Both calls must leave the file position as they found it. Damage is reported as message 113: a
 * truncated tree gives null and an empty tree, while a damaged listing keeps the rows read so far
 * and marks its totals incomplete. Further tests cover the Store and View variants, Hide Trash,
 * 100000-deep nesting and ListVolumes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordsTestUtil.h"
#include "catalogue/FolderTree.h"
#include "platform/Messages.h"

namespace {

// "name(child,child)" for the folders below `node`, in order.
std::string Shape(const CFolderNode* node) {
  // This recurses once per level, so it is used only on the small sample; the deep-nesting test
  // walks its chain in a loop instead.
  std::string out;
  for (const CFolderNode* c = node->FirstFolder(); c != nullptr; c = c->NextFolder()) {
    if (!out.empty()) out += ',';
    out += c->m_displayName;
    if (c->FirstFolder() != nullptr) out += "(" + Shape(c) + ")";
  }
  return out;
}

TEST(FolderTree, VariantsAndHideTrash) {
  struct Case {
    const char* name;
    TreeVariant variant;
    bool hideTrash;
    const char* shape;
  };
  // Store ignores hideTrash and shows archive names bare. View puts the "\xBB " mark before
  // archives, and with Hide Trash it drops B (together with C) and D.
  const Case cases[] = {
      {"store hides nothing", TreeVariant::Store, true, "A(B(C),E),Z.zip(in),D"},
      {"view without Hide Trash", TreeVariant::View, false, "A(B(C),E),\xBB Z.zip(in),D"},
      {"view with Hide Trash", TreeVariant::View, true, "A(E),\xBB Z.zip(in)"},
  };
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNodeTree tree;
    CVolumeRecord record;
    // Reading must leave the file position unchanged, so the position is taken before each call.
    const int64_t before = sample.opened.File().Tell();
    CFolderNode* root =
        ReadVolumeFolders(sample.opened.Table(), 0, tree, c.variant, c.hideTrash, &record);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(sample.opened.File().Tell(), before);
    EXPECT_EQ(Shape(root), c.shape);
    EXPECT_EQ(record.m_name, "Data");
    // The root counts its own files only, r1.txt and r2.txt.
    EXPECT_EQ(root->m_fileCount, 2u);
    const CFolderNode* a = root->FirstFolder();
    EXPECT_EQ(a->m_entryOffset, sample.offsets.folderA);
    // Works out to a point five bytes into A's entry: the tree start plus A's entry offset plus 2
    // + 1 + 2.
    EXPECT_EQ(a->m_ratingPos, record.m_treeStart + sample.offsets.folderA + 2 + 1 + 2);
  }
}

TEST(FolderTree, VolumeWithoutRootIsEmpty) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  CNodeTree tree;
  CVolumeRecord record;
  CFolderNode* root =
      ReadVolumeFolders(sample.opened.Table(), 1, tree, TreeVariant::View, false, &record);
  // A volume with no root folder still yields an empty root node. Listing it gives only ".." with
  // a zero total, and the totals are marked complete.
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->FirstFolder(), nullptr);
  EXPECT_EQ(root->m_fileCount, 0u);
  FileRows rows;
  ListTotals totals = ReadFolderToList(sample.opened.File(), record, *root, {}, rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->m_name, "..");
  EXPECT_EQ(totals.totalSize, 0u);
  EXPECT_TRUE(totals.complete);
}

std::string Names(const FileRows& rows) {
  std::string out;
  for (const auto& row : rows) out += (out.empty() ? "" : ",") + row->m_name;
  return out;
}

TEST(FolderTree, FolderListing) {
  struct Case {
    const char* name;
    bool folders, archives, hideTrash;
    const char* rows;
    uint64_t total;
    uint32_t files;
  };
  // Folders add no size (5030 with or without them), while an archive counts as a file with its
  // size: without archives the totals drop to 30 and 2 files. Hide Trash removes r2.txt, which
  // takes 5030 down to 5010, so r2.txt is 20 bytes.
  const Case cases[] = {
      {"everything", true, true, false, "..,A,Z.zip,D,r1.txt,r2.txt", 5030, 3},
      {"no folders", false, true, false, "..,Z.zip,r1.txt,r2.txt", 5030, 3},
      {"no archives", true, false, false, "..,A,D,r1.txt,r2.txt", 30, 2},
      {"Hide Trash", true, true, true, "..,A,Z.zip,r1.txt", 5010, 2},
  };
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  CNodeTree tree;
  CVolumeRecord record;
  // One Store tree is read once and reused for every listing case.
  CFolderNode* root =
      ReadVolumeFolders(sample.opened.Table(), 0, tree, TreeVariant::Store, false, &record);
  ASSERT_NE(root, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListOptions options;
    options.showFolders = c.folders;
    options.showArchives = c.archives;
    options.hideTrash = c.hideTrash;
    FileRows rows;
    const int64_t before = sample.opened.File().Tell();
    ListTotals totals = ReadFolderToList(sample.opened.File(), record, *root, options, rows);
    EXPECT_EQ(sample.opened.File().Tell(), before);
    EXPECT_EQ(Names(rows), c.rows);
    EXPECT_EQ(totals.totalSize, c.total);
    EXPECT_EQ(totals.fileCount, c.files);
    EXPECT_TRUE(totals.complete);
  }
  // A folder row carries its node; a file row its positions.
  FileRows rows;
  ReadFolderToList(sample.opened.File(), record, *root->FirstFolder(), {}, rows);
  // Folders come before files, after "..".
  EXPECT_EQ(Names(rows), "..,B,E,a1,a2");
  EXPECT_EQ(rows[1]->m_folder, root->FirstFolder()->FirstFolder());
  // A file row's position is the volume's file area plus the entry's offset within it.
  EXPECT_EQ(rows[3]->m_entryPos, int64_t(record.m_fileArea) + sample.offsets.a1);
}

TEST(FolderTree, DamagedListReports113AndKeepsRows) {
  qv::VolumeSpec volumeSpec = qvtest::NamedVolume("Disk");
  qv::FolderSpec root;
  // The root claims a million files, but only two are written. The listing keeps the two rows it
  // can read and reports 113 once.
  root.fileCount = 1000000;  // far more entries than the file holds
  volumeSpec.root = root;
  qv::CVolumeWriter volume(volumeSpec);
  volume.AddFile(qvtest::File("one", 1));
  volume.AddFile(qvtest::File("two", 2));
  qvtest::OpenedCatalogue cat;
  ASSERT_TRUE(cat.OpenVolume(volume));
  qv::CScopedRecordingMessages messages;
  CNodeTree tree;
  CVolumeRecord record;
  CFolderNode* node = ReadVolumeFolders(cat.Table(), 0, tree, TreeVariant::View, false, &record);
  ASSERT_NE(node, nullptr);
  FileRows rows;
  ListTotals totals = ReadFolderToList(cat.File(), record, *node, {}, rows);
  EXPECT_FALSE(totals.complete);
  EXPECT_EQ(Names(rows), "..,one,two");
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{113});
}

TEST(FolderTree, TruncatedTreeReports113) {
  qvtest::SampleCatalogue sample;
  std::vector<uint8_t> bytes = *sample.writer.Build();
  qvtest::OpenedCatalogue whole;
  ASSERT_TRUE(whole.Open(bytes));
  CVolumeRecord record;
  ASSERT_TRUE(ReadVolume(whole.Table(), 0, record));
  // The bytes are cut to 30 past the tree start, which falls inside the first folder entry. The
  // call then returns null and the tree keeps no partly read nodes.
  bytes.resize(size_t(record.m_treeStart) + 30);  // inside the first folder entry
  qvtest::OpenedCatalogue cut;
  ASSERT_TRUE(cut.Open(bytes));
  qv::CScopedRecordingMessages messages;
  CNodeTree tree;
  EXPECT_EQ(ReadVolumeFolders(cut.Table(), 0, tree, TreeVariant::View, false), nullptr);
  EXPECT_EQ(tree.Count(), 0u);
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{113});
}

TEST(FolderTree, DeepNestingNeedsNoStack) {
  constexpr int kDepth = 100000;
  qv::CVolumeWriter volume(qvtest::NamedVolume("Deep"));
  for (int i = 0; i < kDepth; ++i) volume.BeginFolder(qvtest::Folder("d"));
  volume.AddFile(qvtest::File("bottom", 1));
  qvtest::OpenedCatalogue cat;
  ASSERT_TRUE(cat.OpenVolume(volume));
  CNodeTree tree;
  CVolumeRecord record;
  CFolderNode* node = ReadVolumeFolders(cat.Table(), 0, tree, TreeVariant::View, true, &record);
  ASSERT_NE(node, nullptr);
  // The count includes the root, so 100000 nested folders give 100001 nodes.
  EXPECT_EQ(tree.Count(), size_t(kDepth) + 1);
  int depth = 0;
  while (node->FirstFolder() != nullptr) node = node->FirstFolder(), ++depth;
  EXPECT_EQ(depth, kDepth);
  FileRows rows;
  ReadFolderToList(cat.File(), record, *node, {}, rows);
  EXPECT_EQ(Names(rows), "..,bottom");
  tree.Clear();
  EXPECT_EQ(tree.Count(), 0u);
}

TEST(FolderTree, ListVolumes) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  VolumeRows rows;
  // The same total comes back after the damage below, so a record that cannot be read changes
  // neither the sum nor the row count.
  EXPECT_EQ(ListVolumes(sample.opened.Table(), rows), 5000u + 30 + 300 + 6 + 7);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]->m_name, "ftp");
  EXPECT_EQ(rows[2]->m_slot, 2u);
  EXPECT_EQ(rows[2]->Separator(), '/');

  // A record that cannot be read keeps its row after message 113.
  sample.opened.Positions()[1] = uint32_t(sample.opened.Size() - 10);
  qv::CScopedRecordingMessages messages;
  EXPECT_EQ(ListVolumes(sample.opened.Table(), rows), 5000u + 30 + 300 + 6 + 7);
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{113});
}

}  // namespace

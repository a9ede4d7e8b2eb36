/*
 * Checks how CCategories loads a category block written by the catwriter into the sample
 * catalogue. It covers which magic and version pairs are accepted, and how file, folder and volume
 * references resolve to catalogue entries. It also covers the key-sorted index with its lookups by
 * entry and by volume slot, the event order of WalkCategories and its early stop, and how bad
 * references fail the load or are dropped. Loaded ties the steps together: the block is built from
 * the sample's offsets and installed in the sample writer before the catalogue is opened, and Load
 * runs while messages are recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordsTestUtil.h"
#include "catalogue/Categories.h"
#include "catalogue/FolderTree.h"
#include "catwriter/ByteWriter.h"
#include "catwriter/CategoryWriter.h"
#include "platform/Messages.h"

namespace {

using qv::CategoryFolderSpec;
using qv::CategorySpec;
using qv::FileRefSpec;
using qv::FolderRefSpec;
using qv::VolumeRefSpec;

// The sample catalogue with a category block; Load() result and messages kept.
struct Loaded {
  qvtest::SampleCatalogue sample;
  CCategories categories;
  bool ok = false;
  std::vector<uint32_t> messages;

  // items receives the sample's offsets so that file and folder references point at entries that
  // exist in the sample; magic and version default to what the writer stamps.
  void Load(const std::function<std::vector<CategorySpec>(const qvtest::SampleOffsets&)>& items,
            uint32_t magic = qv::kCategoryWriterMagic, uint32_t version = 1) {
    LoadBlock(qv::BuildCategoryBlock(items(sample.offsets), magic, version));
  }
  // The block must be installed before sample.Open(), which builds the catalogue; a failed open
  // returns from here through ASSERT_TRUE and leaves ok false.
  void LoadBlock(std::vector<uint8_t> block) {
    sample.writer.SetCategoryBlock([block = std::move(block)](uint32_t) { return block; });
    ASSERT_TRUE(sample.Open());
    // Recording covers only the Load call, so messages holds what loading posted and nothing from
    // opening.
    qv::CScopedRecordingMessages recording;
    ok = categories.Load(sample.opened.Table(), sample.opened.Header().categoryPosition);
    messages = recording.Ids();
  }
};

// Loaded, this gives 10 nodes below the root: A with its four children plus B's one file, the
// top-level file, and C with its two. Six of them are references inside a category.
std::vector<CategorySpec> Music(const qvtest::SampleOffsets& o) {
  return {
      CategoryFolderSpec("A", {FileRefSpec(0, o.a1, "\\A"),
                               CategoryFolderSpec("B", {FileRefSpec(0, o.e1, "\\A\\E")}),
                               FolderRefSpec(0, o.folderB, "\\A"), VolumeRefSpec(2)}),
      FileRefSpec(0, o.a1, "\\A"),  // top level: loaded, never walked
      CategoryFolderSpec("C", {FileRefSpec(0, o.e1, "\\A\\E"), VolumeRefSpec(2)}),
  };
}

TEST(Categories, BlockAcceptance) {
  struct Case {
    const char* name;
    uint32_t magic, version;
    bool ok;
  };
  // The writer's magic is accepted at every version tried here. Another magic passes at versions 0
  // and 1 and is refused at 2, with message 113 and an empty tree.
  const Case cases[] = {
      {"magic, version 7", qv::kCategoryWriterMagic, 7, true},
      {"other magic, version 1", 0x58585858, 1, true},
      {"other magic, version 0", 0x58585858, 0, true},
      {"other magic, version 2", 0x58585858, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l;
    l.Load(Music, c.magic, c.version);
    EXPECT_EQ(l.ok, c.ok);
    EXPECT_EQ(l.messages, c.ok ? std::vector<uint32_t>{} : std::vector<uint32_t>{113});
    EXPECT_EQ(l.categories.Tree().Count(), c.ok ? 10u : 0u);
  }
  // A category position of 0 reads as no block: Load succeeds and the tree stays empty.
  qvtest::SampleCatalogue none;
  ASSERT_TRUE(none.Open());
  CCategories empty;
  EXPECT_TRUE(empty.Load(none.opened.Table(), 0));
  EXPECT_EQ(empty.Tree().Count(), 0u);
}

TEST(Categories, ReferencesResolve) {
  Loaded l;
  l.Load(Music);
  ASSERT_TRUE(l.ok);
  CVolumeRecord data;
  ASSERT_TRUE(ReadVolume(l.sample.opened.Table(), 0, data));
  auto* a = dynamic_cast<CCategoryFolder*>(l.categories.Tree().Root()->FirstChild());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_name, "A");

  auto* file = dynamic_cast<CCategoryItem*>(a->FirstChild());
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsFile());
  EXPECT_EQ(file->m_item.m_name, "a1");
  EXPECT_EQ(file->m_item.m_size, 100u);
  EXPECT_EQ(file->m_volumeName, "Data");
  EXPECT_EQ(file->m_path, "\\A");
  // The entry position is the volume's file area plus the entry's offset in the sample; a file
  // reference's key is that position plus 7.
  EXPECT_EQ(file->m_item.m_entryPos, int64_t(data.m_fileArea) + l.sample.offsets.a1);
  EXPECT_EQ(file->Key(), file->m_item.m_entryPos + 3 + 2 + 2);

  // Two Next steps skip the file a1 and the subcategory B to reach the folder reference.
  auto* folder = dynamic_cast<CCategoryItem*>(a->FirstChild()->Next()->Next());
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->IsFolder());
  EXPECT_EQ(folder->m_item.m_name, "B");
  EXPECT_EQ(folder->m_item.m_rating, 5);
  // A folder reference's key starts from the volume's tree area instead: tree start plus the
  // folder's offset plus 5.
  EXPECT_EQ(folder->Key(), data.m_treeStart + l.sample.offsets.folderB + 2 + 1 + 2);

  auto* volume = dynamic_cast<CCategoryItem*>(a->LastChild());
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->IsVolume());
  EXPECT_EQ(volume->m_item.m_name, "ftp");
  // For a volume reference the rating field holds the volume type, the name is the volume name,
  // and the key is 0.
  EXPECT_EQ(volume->m_item.m_rating, kVolumeFtp);
  EXPECT_EQ(volume->m_item.m_size, 7u);
  EXPECT_EQ(volume->m_item.m_attributes, kAttrVolumeRow);
  EXPECT_EQ(volume->Key(), 0);
}

TEST(Categories, IndexPathsAndLookups) {
  Loaded l;
  l.Load(Music);
  ASSERT_TRUE(l.ok);
  const auto& index = l.categories.Index();
  ASSERT_EQ(index.size(), 6u) << "the top-level reference is not indexed";
  // Keys never decrease along the index.
  for (size_t i = 1; i < index.size(); ++i) EXPECT_LE(index[i - 1]->Key(), index[i]->Key());

  CVolumeRecord data;
  ASSERT_TRUE(ReadVolume(l.sample.opened.Table(), 0, data));
  CFileItem e1;
  // The entry is read back only to get its m_ratingPos, the value the entry lookups take.
  ASSERT_TRUE(l.sample.opened.File().Seek(int64_t(data.m_fileArea) + l.sample.offsets.e1, 1));
  ASSERT_TRUE(ReadFileEntry(l.sample.opened.File(), e1));
  // e1 is referenced from A/B and from C. Each path ends with a slash, paths are joined by a
  // newline, and the range found covers those 2 index entries.
  EXPECT_EQ(l.categories.CategoriesOfEntry(e1.m_ratingPos), "A/B/\nC/");
  auto range = l.categories.FindCategoryRange(e1.m_ratingPos);
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(range->second, 2u);
  // Only an exact position matches: one byte further gives no categories.
  EXPECT_EQ(l.categories.CategoriesOfEntry(e1.m_ratingPos + 1), "");
  EXPECT_FALSE(l.categories.FindCategoryRange(12345).has_value());
  // Volume slot 2 is referenced in A and in C; slot 0 appears in no category of Music.
  EXPECT_EQ(l.categories.CategoriesOfVolume(2), "A/\nC/");
  EXPECT_EQ(l.categories.CategoriesOfVolume(0), "");
}

// Walk events as seen here: 1 when a category opens, then 2 for each of its references, and 3 when
// it closes. References come before subcategories whatever the block order, and a last 3 comes
// with no node. The top-level volume reference is never walked.
TEST(Categories, WalkOrder) {
  Loaded l;
  l.Load([](const qvtest::SampleOffsets& o) {
    return std::vector<CategorySpec>{
        CategoryFolderSpec(
            "A", {CategoryFolderSpec("A1", {FileRefSpec(0, o.a1, "")}), FileRefSpec(0, o.e1, ""),
                  CategoryFolderSpec("A2"), VolumeRefSpec(0)}),
        VolumeRefSpec(1),
        CategoryFolderSpec("B", {VolumeRefSpec(2)}),
    };
  });
  ASSERT_TRUE(l.ok);
  auto name = [](CTreeNode* node) -> std::string {
    if (node == nullptr) return "-";
    if (auto* f = dynamic_cast<CCategoryFolder*>(node)) return f->m_name;
    return dynamic_cast<CCategoryItem*>(node)->m_item.m_name;
  };
  struct Case {
    const char* name;
    int stopAt;
    std::vector<std::string> want;
    bool cut;
  };
  const std::vector<std::string> full = {"1 A",  "2 e1", "2 Data", "1 A1",  "2 a1", "3 A1", "1 A2",
                                         "3 A2", "3 A",  "1 B",    "2 ftp", "3 B",  "3 -"};
  // stopAt is the 0-based call that returns false. The walk stops right there but still delivers
  // the final 3 with no node, and it reports the cut even when the false comes from that final
  // call.
  const Case cases[] = {
      {"whole tree", -1, full, false},
      {"false at an item", 1, {"1 A", "2 e1", "3 -"}, true},
      {"false at a leave", 5, {"1 A", "2 e1", "2 Data", "1 A1", "2 a1", "3 A1", "3 -"}, true},
      {"false at the final call", 12, full, true},
  };
  const std::vector<CTreeNode*> top = l.categories.TopLevel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    // The walk reads entries through this same file and must leave its position where it found it,
    // here 33.
    ASSERT_TRUE(l.sample.opened.File().Seek(33, 1));
    const bool cut = WalkCategories(&l.sample.opened.File(), top, [&](CTreeNode* n, int event) {
      calls.push_back(std::to_string(event) + " " + name(n));
      // A stopAt of -1 never matches, so the whole tree is walked.
      return int(calls.size()) - 1 != c.stopAt;
    });
    EXPECT_EQ(calls, c.want);
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(l.sample.opened.File().Tell(), 33);
  }
}

TEST(Categories, BadReferencesFailOrDrop) {
  struct Case {
    const char* name;
    std::function<std::vector<CategorySpec>(const qvtest::SampleOffsets&)> items;
    bool ok;
    size_t nodes;
  };
  // The sample has 3 volume slots, so slot 3 is one past the last.
  const Case cases[] = {
      {"slot equal to the slot count",
       [](auto&) { return std::vector<CategorySpec>{CategoryFolderSpec("A", {VolumeRefSpec(3)})}; },
       false, 0},
      {"file entry beyond the file",
       [](auto&) { return std::vector<CategorySpec>{FileRefSpec(0, 0x7FFFFFF0, "")}; }, false, 0},
      // The root folder entry of slot 0 has an empty name: dropped with its children,
      // and the next item is still read.
      {"empty name dropped with its children",
       [](auto& o) {
         CategorySpec empty = FolderRefSpec(0, 4, "");
         empty.children = {CategoryFolderSpec("lost", {FileRefSpec(0, o.a1, "")})};
         return std::vector<CategorySpec>{
             CategoryFolderSpec("A", {empty, FileRefSpec(0, o.a1, "")}), CategoryFolderSpec("B")};
       },
       true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l;
    l.Load(c.items);
    EXPECT_EQ(l.ok, c.ok);
    // A refused block posts message 113 once; a dropped reference posts nothing.
    EXPECT_EQ(l.messages, c.ok ? std::vector<uint32_t>{} : std::vector<uint32_t>{113});
    // In the third case the 3 nodes left are A, its file reference and B.
    EXPECT_EQ(l.categories.Tree().Count(), c.nodes);
  }
}

// Written by hand: 50000 nested folders named n, a single file reference at the innermost level,
// then zero words. The depth is large enough that handling each level on the call stack could
// overflow it.
TEST(Categories, DeepNestingNeedsNoStack) {
  constexpr int kDepth = 50000;
  Loaded l;
  qv::ByteWriter block;
  block.U32(qv::kCategoryWriterMagic).U32(1).U32(0);
  for (int i = 0; i < kDepth; ++i) block.U32(1).U32(kCategoryIsFolder).Counted("n");
  block.U32(1).U32(kCategoryRefFile).U32(l.sample.offsets.a1).U32(0).Counted("");
  for (int i = 0; i < kDepth + 2; ++i) block.U32(0);
  l.LoadBlock(block.Take());
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.categories.Index().size(), 1u);
  // The path repeats n/ once per level: 50000 levels times 2 characters.
  EXPECT_EQ(CategoryPath(l.categories.Index()[0]).size(), size_t(kDepth) * 2);
}

}  // namespace

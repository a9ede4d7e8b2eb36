/*
 * Opens a written catalogue whose category block holds one folder with a file reference and a
 * volume reference. A reference to a slot outside the volume table must fail the open with message
 * 113 and leave no categories. A good one must yield the category index, the volume's category
 * path and a walk over its files.
 */
#include <gtest/gtest.h>

#include "RecordsTestUtil.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catwriter/CategoryWriter.h"
#include "platform/Messages.h"

namespace {

TEST(QuorvaneDocRecords, OpeningLoadsCategoriesAndFailsOnBadOnes) {
  struct Case {
    const char* name;
    uint32_t slot;  // of the volume reference
    bool opens;
  };
  const Case cases[] = {{"good reference", 2, true}, {"slot beyond the table", 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvtest::SampleCatalogue sample;
    sample.writer.SetCategoryBlock([&](uint32_t) {
      return qv::BuildCategoryBlock({qv::CategoryFolderSpec(
          "A", {qv::FileRefSpec(0, sample.offsets.a1, "\\A"), qv::VolumeRefSpec(c.slot)})});
    });
    const std::string path = sample.opened.Folder().Write("doc.qvd", *sample.writer.Build());
    qv::CScopedRecordingMessages messages;
    CQuorvaneDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(path), c.opens);
    EXPECT_EQ(messages.Ids(), c.opens ? std::vector<uint32_t>{} : std::vector<uint32_t>{113});
    EXPECT_EQ(doc.Categories().Index().size(), c.opens ? 2u : 0u);
    if (!c.opens) continue;
    EXPECT_EQ(doc.CategoriesOfVolume(2), "A/");

    // The walk hands out the volume records a tree view keeps.
    CVolumeRecord kept;
    ASSERT_TRUE(doc.ReadVolume(0, kept));
    // The walk must hand out this pushed record rather than a fresh one, which the callback checks
    // on every volume step.
    doc.LoadedVolumes().push_back(&kept);
    size_t files = 0;
    EXPECT_FALSE(doc.WalkVolumes(
        0, 0,
        [&](WalkStep& step) {
          if (step.volume != nullptr) {
            EXPECT_EQ(step.volume, &kept);
          }
          files += step.file != nullptr;
          return true;
        },
        0));
    EXPECT_EQ(files, 9u);
    doc.OnCloseDocument();
    EXPECT_EQ(doc.Categories().Tree().Count(), 0u);
  }
}

}  // namespace

/*
 * Drives WalkVolumes over the sample catalogue and over hand-built damaged volumes, recording each
 * callback as a text line through Recorder so that whole call sequences can be compared. The
 * expected walks kDataWalk, kEmptyWalk and kFtpWalk give each volume's calls in order. Each starts
 * with a volume call, then lists files and folder entries depth first, with one end-of-folder call
 * per folder plus one that closes the volume. The tests check how skip and false answers cut a
 * volume short and which results count as incomplete. They also check that the file position and
 * node store are left as found, and that damaged or shared file lists and name filters bound the
 * work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordsTestUtil.h"
#include "catalogue/WalkVolumes.h"

namespace {

// One line per call: "V slot name", "F path", "f path [folder] name", "E".
struct Recorder {
  // Lines in call order, so a line's index is the zero-based number of the call that produced it.
  std::vector<std::string> lines;
  // The call (line number) that answers false or skips.
  int stopAt = -1;
  // -1 never matches an index, so by default the recorder neither stops nor skips.
  int skipAt = -1;

  bool operator()(WalkStep& step) {
    std::string line;
    if (step.IsEndOfFolder()) {
      line = "E";
    } else if (step.IsVolumeCall()) {
      line = "V " + std::to_string(step.slot) + " " + step.volume->m_name;
      EXPECT_EQ(step.path, nullptr);
    } else if (step.file == nullptr) {
      line = "F " + *step.path;
    } else {
      line = "f " + *step.path + " [" + (step.folder ? step.folder->m_name : "") + "] " +
             step.file->m_name;
    }
    lines.push_back(line);
    // Taken after the push, so the first call is 0 and skipAt 0 acts on the volume call itself.
    const int index = int(lines.size()) - 1;
    // Setting control asks the walk to leave the current volume; the answer is still true unless
    // this call is also stopAt.
    if (index == skipAt) step.control = kWalkSkipVolume;
    return index != stopAt;
  }
};

// Twenty-five calls for slot 0. Seven folder entries, Z.zip included, are each closed by an E, and
// the eighth E closes the volume. Cases index into this list: 6 is "F Data\A\B\" and 10 is the E
// that closes C.
const std::vector<std::string> kDataWalk = {
    "V 0 Data",
    "f Data\\ [] r1.txt",
    "f Data\\ [] r2.txt",
    "F Data\\A\\",
    "f Data\\A\\ [A] a1",
    "f Data\\A\\ [A] a2",
    "F Data\\A\\B\\",
    "f Data\\A\\B\\ [B] b1",
    "F Data\\A\\B\\C\\",
    "f Data\\A\\B\\C\\ [C] c1",
    "E",
    "E",
    "F Data\\A\\E\\",
    "f Data\\A\\E\\ [E] e1",
    "E",
    "E",
    "F Data\\Z.zip\\",
    "f Data\\Z.zip\\ [Z.zip] z1",
    "F Data\\Z.zip\\in\\",
    "f Data\\Z.zip\\in\\ [in] z2",
    "E",
    "E",
    "F Data\\D\\",
    "E",
    "E",
};
// A volume with no entries still gets its closing E.
const std::vector<std::string> kEmptyWalk = {"V 1 Empty", "E"};
const std::vector<std::string> kFtpWalk = {"V 2 ftp", "F ftp\\pub\\", "f ftp\\pub\\ [pub] x", "E",
                                           "E"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(WalkVolumes, CallOrderSkipAndStop) {
  struct Case {
    const char* name;
    // Inclusive slot range: 0 to 2 walks three volumes, and a last slot past the end walks only
    // the volumes that exist.
    uint32_t first, last;
    int stopAt, skipAt;
    std::vector<std::string> want;
    // The return value WalkVolumes must give; true means incomplete.
    bool incomplete;
  };
  // The first n calls of the Data walk. dataUpTo(7) ends with the skipped folder's entry and no E
  // follows, because a skip drops the rest of the volume, its closing calls included.
  const auto dataUpTo = [](size_t n) {
    return std::vector<std::string>(kDataWalk.begin(), kDataWalk.begin() + n);
  };
  // A skip or false answer ends only the current volume, and the Empty volume is still walked
  // afterwards. False always marks the walk incomplete, but a skip does so only when given at the
  // volume call.
  const Case cases[] = {
      {"all volumes", 0, 2, -1, -1, Join({kDataWalk, kEmptyWalk, kFtpWalk}), false},
      {"last beyond the volumes", 1, 99, -1, -1, Join({kEmptyWalk, kFtpWalk}), false},
      {"skip at the volume call", 0, 1, -1, 0, Join({{"V 0 Data"}, kEmptyWalk}), true},
      {"false at the volume call", 0, 1, 0, -1, Join({{"V 0 Data"}, kEmptyWalk}), true},
      {"skip at a folder", 0, 1, -1, 6, Join({dataUpTo(7), kEmptyWalk}), false},
      {"skip at a file", 0, 1, -1, 4, Join({dataUpTo(5), kEmptyWalk}), false},
      {"false at a file", 0, 1, 4, -1, Join({dataUpTo(5), kEmptyWalk}), true},
      {"false at an end of folder", 0, 1, 10, -1, Join({dataUpTo(11), kEmptyWalk}), true},
  };
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    recorder.stopAt = c.stopAt;
    recorder.skipAt = c.skipAt;
    CNodeTree store;
    // Moves the catalogue file's position so the check below can show the walk leaves it at 17.
    ASSERT_TRUE(sample.opened.File().Seek(17, 1));
    const bool incomplete =
        WalkVolumes(sample.opened.Table(), store, c.first, c.last, std::ref(recorder), 0);
    EXPECT_EQ(recorder.lines, c.want);
    EXPECT_EQ(incomplete, c.incomplete);
    EXPECT_EQ(sample.opened.File().Tell(), 17);
    // The walk is given the store but must leave it empty.
    EXPECT_EQ(store.Count(), 0u);
  }
}

TEST(WalkVolumes, PathsFromRootAndLoadedVolumes) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  CVolumeRecord loaded;
  // Slot 2 is read and then edited in memory, so the record handed to the table differs from the
  // one on disk.
  ASSERT_TRUE(ReadVolume(sample.opened.Table(), 2, loaded));
  loaded.m_sourcePaths[0] = "changed in memory";
  CVolumeRecord* loadedList[] = {&loaded};
  std::vector<std::string> paths;
  std::vector<const CVolumeRecord*> volumes;
  CNodeTree store;
  // kWalkPathsFromRoot drops the volume name from paths, so "ftp\pub\" becomes "\pub\".
  const bool incomplete = WalkVolumes(
      sample.opened.Table(loadedList), store, 2, 2,
      [&](WalkStep& step) {
        if (step.path != nullptr) paths.push_back(*step.path);
        if (step.volume != nullptr) volumes.push_back(step.volume);
        return true;
      },
      kWalkPathsFromRoot);
  EXPECT_FALSE(incomplete);
  // Four paths: the folder entry, its file and its E carry "\pub\", and the volume's closing E
  // carries "\"; the volume call has none.
  EXPECT_EQ(paths, (std::vector<std::string>{"\\pub\\", "\\pub\\", "\\pub\\", "\\"}));
  // Every step must point at the loaded record, not at a copy read from the file.
  for (const CVolumeRecord* v : volumes) EXPECT_EQ(v, &loaded);
}

TEST(WalkVolumes, DamagedVolumesMarkTheWalkIncomplete) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  CNodeTree store;
  Recorder recorder;
  // A record position beyond the end ends the walk at once.
  sample.opened.Positions()[1] = uint32_t(sample.opened.Size() + 100);
  // Incomplete, and slot 2, though sound, is not reached either.
  EXPECT_TRUE(WalkVolumes(sample.opened.Table(), store, 1, 2, std::ref(recorder), 0));
  EXPECT_TRUE(recorder.lines.empty());

  // A folder whose file count overruns its list: the volume stops at the bad entry.
  qv::VolumeSpec volumeSpec = qvtest::NamedVolume("Disk");
  qv::CVolumeWriter volume(volumeSpec);
  qv::FolderSpec shared = qvtest::Folder("twice");
  // The folder's list starts at the root's list and claims three entries where the root holds one.
  shared.fileListOffset = 0;
  shared.fileCount = 3;
  volume.AddFile(qvtest::File("one", 1));
  volume.BeginFolder(shared);
  volume.EndFolder();
  qvtest::OpenedCatalogue cat;
  ASSERT_TRUE(cat.OpenVolume(volume));
  Recorder damaged;
  EXPECT_TRUE(WalkVolumes(cat.Table(), store, 0, 0, std::ref(damaged), 0));
  // After the one valid entry the volume stops, and no E lines follow.
  EXPECT_EQ(damaged.lines,
            (std::vector<std::string>{"V 0 Disk", "f Disk\\ [] one", "F Disk\\twice\\",
                                      "f Disk\\twice\\ [twice] one"}));
}

TEST(WalkVolumes, SharedFileListsCannotMultiplyTheWork) {
  // 2000 folders all pointing at the root's 100 entries: in a sound catalogue runs do
  // not overlap, so the walk stops once it has read more entries than the file holds.
  qv::CVolumeWriter volume(qvtest::NamedVolume("Disk"));
  for (int i = 0; i < 100; ++i) volume.AddFile(qvtest::File("f", 1));
  qv::FolderSpec shared = qvtest::Folder("s");
  shared.fileListOffset = 0;
  shared.fileCount = 100;
  for (int i = 0; i < 2000; ++i) {
    volume.BeginFolder(shared);
    volume.EndFolder();
  }
  qvtest::OpenedCatalogue cat;
  ASSERT_TRUE(cat.OpenVolume(volume));
  CNodeTree store;
  size_t files = 0;
  EXPECT_TRUE(WalkVolumes(
      cat.Table(), store, 0, 0,
      [&](WalkStep& step) {
        files += step.file != nullptr;
        return true;
      },
      0));
  // kFileEntryMinSize is the smallest entry, so file size over it bounds how many entries the file
  // can hold. Without that bound the walk would read 100 + 2000 × 100 entries.
  EXPECT_LE(files, cat.Size() / kFileEntryMinSize + 1);
  // More than the root's 100 shows the shared lists were still followed up to the bound.
  EXPECT_GT(files, 100u);
}

// Refuses every name but those starting with "keep".
struct KeepFilter final : IEntryNameFilter {
  // rfind from position 0 matches only at the start, so "keep.txt" and "keep2" pass and "skipped"
  // does not.
  bool MayMatch(std::string_view name) const override { return name.rfind("keep", 0) == 0; }
};

TEST(WalkVolumes, EntriesTheFilterRefusesArePassedOverWithTheirBlocks) {
  // 3000 refused entries with stored contents and descriptions of every size width,
  // then one kept: the walk must land exactly on each entry after the refused ones,
  // and hand the callback every 1024th refused entry all the same.
  qv::CVolumeWriter volume(qvtest::NamedVolume("Disk"));
  for (int i = 0; i < 3000; ++i) {
    // Sizes 1 << (i % 40) cover many widths, and contents and descriptions vary with i % 7 and i %
    // 5. descriptionField is false only when i is a multiple of 3 and the description is empty.
    qv::FileSpec entry = qvtest::File("skip" + std::to_string(i), uint64_t(1) << (i % 40));
    entry.contents = std::string(size_t(i % 7), 'c');
    entry.description = std::string(size_t(i % 5), 'd');
    entry.descriptionField = i % 3 != 0 || !entry.description.empty();
    volume.AddFile(entry);
  }
  // Its size 77 is checked below, showing the walk decoded this entry from its true start after
  // the refused ones.
  volume.AddFile(qvtest::File("keep.txt", 77, 3));
  volume.BeginFolder(qvtest::Folder("sub"));
  volume.AddFile(qvtest::File("skipped", 1));
  volume.AddFile(qvtest::File("keep2", 88));
  volume.EndFolder();
  qvtest::OpenedCatalogue cat;
  ASSERT_TRUE(cat.OpenVolume(volume));
  CNodeTree store;
  Recorder recorder;
  uint64_t keptSize = 0;
  const KeepFilter filter;
  EXPECT_FALSE(WalkVolumes(
      cat.Table(), store, 0, 0,
      [&](WalkStep& step) {
        if (step.file != nullptr && step.file->m_name == "keep.txt") keptSize = step.file->m_size;
        return recorder(step);
      },
      0, &filter));
  // skip1023 and skip2047 are the 1024th and 2048th refused entries. With 3001 refused in all, no
  // third report follows. Folders are not filtered, so sub is entered and closed.
  EXPECT_EQ(recorder.lines,
            (std::vector<std::string>{"V 0 Disk", "f Disk\\ [] skip1023", "f Disk\\ [] skip2047",
                                      "f Disk\\ [] keep.txt", "F Disk\\sub\\",
                                      "f Disk\\sub\\ [sub] keep2", "E", "E"}));
  EXPECT_EQ(keptSize, 77u);
}

TEST(WalkVolumes, WithoutCallbackCountsNothingAndCompletes) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  CNodeTree store;
  // With no callback the walk reports complete.
  EXPECT_FALSE(WalkVolumes(sample.opened.Table(), store, 0, 2, nullptr, 0));
}

}  // namespace

// The viewer's rules that need no window: placement, histories, versions, names,
// sorting groups, marking.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ViewerTestEnv.h"
#include "catalogue/CFileItem.h"
#include "catalogue/CFolderNode.h"
#include "catalogue/CVolumeRecord.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "viewer/app/CAboutDlg.h"
#include "platform/CInstanceLock.h"
#include "catalogue/Profile.h"
#include "viewer/app/ProfileLists.h"
#include "catalogue/ViewerSettings.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/browse/IconLists.h"
#include "catalogue/ListSort.h"
#include "catalogue/RowText.h"
#include "viewer/frame/CPaneSplitterWnd.h"
#include "search/MaskMarking.h"

namespace {

// FitPlacement is checked against a 1024x768 screen. A rectangle past the right and bottom edges
// is shifted back with its size kept: 400x200 at (900,700) becomes 1024 − 400 = 624 and 768 − 200
// = 568. Negative left and top become 1 while right and bottom stay. A rectangle stored at 0,0
// gives no placement.
TEST(WindowPlacement, FitsStoredRectangleOntoScreen) {
  struct Case {
    qv::Placement in;
    bool applied;
    int left, top, right, bottom;
  } cases[] = {
      {{1, 100, 100, 500, 400}, true, 100, 100, 500, 400},
      {{1, 900, 700, 1300, 900}, true, 624, 568, 1024, 768},  // below and right: moved back
      {{3, -20, -5, 300, 200}, true, 1, 1, 300, 200},         // negative: placed at 1
      {{1, 0, 0, 640, 480}, false, 0, 0, 0, 0},               // stored at 0,0: not applied
  };
  for (const Case& c : cases) {
    auto p = qv::FitPlacement(c.in, 1024, 768);
    ASSERT_EQ(p.has_value(), c.applied);
    if (!p) continue;
    EXPECT_EQ(p->left, c.left);
    EXPECT_EQ(p->top, c.top);
    EXPECT_EQ(p->right, c.right);
    EXPECT_EQ(p->bottom, c.bottom);
  }
  // ParsePlacement needs five comma-separated numbers, and formatting a parsed value gives back
  // the same text.
  EXPECT_FALSE(qv::ParsePlacement("1,2,3,4").has_value());
  EXPECT_EQ(qv::FormatPlacement(*qv::ParsePlacement("3,10,20,30,40")), "3,10,20,30,40");
}

TEST(ComboHistory, MovesRepeatedTextToTopAndKeeps23) {
  std::vector<std::string> items;
  // Thirty pushes with 24 keep 23 entries, newest first.
  for (int i = 0; i < 30; ++i) qv::PushHistory(&items, "m" + std::to_string(i), 24);
  EXPECT_EQ(items.size(), 23u);
  EXPECT_EQ(items.front(), "m29");
  // Pushing an existing entry moves it to the front without duplicating it.
  qv::PushHistory(&items, "m20", 24);
  EXPECT_EQ(items.front(), "m20");
  EXPECT_EQ(std::count(items.begin(), items.end(), "m20"), 1);
  qvtest::ResetRegistry();
  // The empty entry is skipped and numbering stays compact, so "b" is stored as entry 1.
  qv::WriteHistory({"a", "", "b"}, "Filter", "Last Filter");
  EXPECT_EQ(qv::GetProfileString("Filter", "Last Filter 1"), "b");
  EXPECT_EQ(qv::LoadHistory("Filter", "Last Filter"), (std::vector<std::string>{"a", "b"}));
}

TEST(ColumnWidths, StopAtFirstZeroAndUseLow16Bits) {
  qvtest::ResetRegistry();
  // Only the low 16 bits are used: 0x10064 gives 0x64 = 100. Reading stops at the missing hf2, so
  // hf3 is never read.
  qv::WriteProfileInt("View", "hf0", 0x10064);
  qv::WriteProfileInt("View", "hf1", 50);
  qv::WriteProfileInt("View", "hf3", 70);  // after a gap: not read
  EXPECT_EQ(qv::LoadColumnWidths("View", "hf"), (std::vector<int>{100, 50}));
}

TEST(Settings, DefaultsAndSaveStopsNothingOnSuccess) {
  qvtest::ResetRegistry();
  qv::ViewerSettings s;
  qv::LoadSettings(&s);
  EXPECT_EQ(s.viewType, 3u);
  EXPECT_EQ(s.showSystemIcons, 1u);
  EXPECT_EQ(s.defaultQvdFolder, ".");
  s.hideTrash = 1;
  // Saving writes every setting, including unchanged defaults such as Auto-adjust Name Column
  // Width = 1.
  ASSERT_TRUE(qv::SaveSettings(s));
  EXPECT_EQ(qv::GetProfileInt("Settings", "Hide Trash", 0), 1u);
  EXPECT_EQ(qv::GetProfileInt("Settings", "Auto-adjust Name Column Width", 0), 1u);
  EXPECT_EQ(qv::GetProfileString("Settings", "Default QVD Folder"), ".");
}

TEST(About, VersionAndRunningTime) {
  // 0x1E03 formats as 3.30.00 (0x03 = 3, 0x1E = 30). 3,723,000 ms is 1 h 2 min 3 s.
  EXPECT_EQ(qv::FormatVersion(0x1E03), "3.30.00");
  EXPECT_EQ(qv::FormatRunningTime(3723000), "01:02:03");
  // The tick count is taken modulo 2^32, so 2^32 + 1000 ms shows as one second.
  EXPECT_EQ(qv::FormatRunningTime(0x100000000ull + 1000), "00:00:01");  // tick wraps
}

TEST(SplitterState, ParsesFourNumbers) {
  // Four comma-separated numbers are required, and size0 is the second one.
  auto s = qv::ParseSplitterState("-1,250,-1,250");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size0, 250);
  EXPECT_FALSE(qv::ParseSplitterState("1,2").has_value());
  EXPECT_EQ(qv::FormatSplitterState({-1, 180, -1, 400}), "-1,180,-1,400");
}

TEST(RowText, AttributesAndSizes) {
  EXPECT_EQ(qv::AttributeLetters(kAttrReadOnly | kAttrArchiveBit | kAttrCompressed), "ra--c");
  CFileItem f;
  f.m_name = "big.iso";
  f.m_size = 1234567;
  qv::RowTextOptions o;
  o.showSystemIcons = false;
  o.onlyBytes = true;
  // With onlyBytes, the size is printed as digits grouped by spaces. The type column is built from
  // the extension.
  EXPECT_EQ(qv::FileRowText(f, qv::kColSize, o, {}, {}), "1 234 567");
  EXPECT_EQ(qv::FileRowText(f, qv::kColType, o, {}, {}), "ISO Soubor");
  f.m_size = kUnknownSize;
  EXPECT_EQ(qv::FileRowText(f, qv::kColSize, o, {}, {}), "?");
  o.showFiles = false;
  EXPECT_EQ(qv::FileRowText(f, qv::kColName, o, {}, {}), "");
}

CFileItem Row(const std::string& name, uint64_t size, uint32_t attrs = 0x20) {
  CFileItem f;
  f.m_name = name;
  f.m_size = size;
  f.m_attributes = attrs;
  return f;
}

TEST(ListSort, GroupsStayInEveryDirection) {
  CFileItem parent = Row("..", 0, kAttrDirectory);
  CFileItem folder = Row("zeta", 0, kAttrDirectory);
  CFileItem big = Row("b.bin", 3ull << 30), small = Row("a.bin", 1ull << 30),
            same = Row("C.bin", 1ull << 30);
  for (bool ascending : {true, false}) {
    std::vector<CFileItem*> rows{&big, &folder, &small, &parent, &same};
    // In both directions ".." stays first and folders stay ahead of files. Equal sizes fall back
    // to name order ignoring case, so a.bin comes before C.bin.
    qv::SortFileRows(rows, qv::kSortSize, ascending, {});
    EXPECT_EQ(rows[0], &parent);
    EXPECT_EQ(rows[1], &folder);
    if (ascending) {
      EXPECT_EQ(rows[2], &small);  // equal sizes by name, case-insensitive
      EXPECT_EQ(rows[3], &same);
      EXPECT_EQ(rows[4], &big);
    } else {
      EXPECT_EQ(rows[2], &big);
    }
  }
}

TEST(Marking, WildcardPartAndRegexRules) {
  qv::CScopedRecordingMessages messages;
  const std::vector<std::string> names{"..", "a.txt", "b.doc", "c.jpg", "kočka.jpg", "xa(by"};
  qv::MarkRows rows;
  rows.count = int(names.size());
  rows.name = [&](int i) { return qv::Utf8ToAnsi(names[size_t(i)]); };
  rows.excluded = [](int i) { return i == 0; };
  std::vector<bool> sel(names.size(), false);
  sel[3] = true;
  // MarkByMask replaces the whole selection: the preset sel[3] is cleared. Row 0 is excluded and
  // is never marked.
  qv::MarkByMask(rows, "*.txt/*.doc", 0, &sel);
  EXPECT_EQ(sel, (std::vector<bool>{false, true, true, false, false, false}));
  // A space separates masks just as "/" does.
  qv::MarkByMask(rows, "*.txt *.doc", 0, &sel);
  EXPECT_EQ(sel, (std::vector<bool>{false, true, true, false, false, false}));
  qv::MarkByMask(rows, "", 0, &sel);
  EXPECT_EQ(std::count(sel.begin(), sel.end(), true), 0);
  qv::MarkByMask(rows, qv::Utf8ToAnsi("KOČKA*"), 0, &sel);
  EXPECT_TRUE(sel[4]);
  qv::MarkByMask(rows, qv::Utf8ToAnsi("KOČKA"), 1, &sel);
  EXPECT_FALSE(sel[4]);
  // Mode 2 with "a(b" shows message 400, and "xa(by" still ends up marked.
  qv::MarkByMask(rows, "a(b", 2, &sel);
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{400});
  EXPECT_EQ(sel, (std::vector<bool>{false, false, false, false, false, true}));
  sel.assign(names.size(), true);
  // Only rows that match are unmarked; ".." keeps its mark.
  qv::UnmarkByMask(rows, "*.jpg", 0, &sel);
  EXPECT_EQ(sel, (std::vector<bool>{true, true, true, false, false, true}));
  // When not every row is marked, all rows except the excluded one become marked; a second call
  // clears them all.
  qv::MarkOrUnmarkAll(rows, &sel);  // not all selected: all but ".."
  EXPECT_EQ(sel, (std::vector<bool>{false, true, true, true, true, true}));
  qv::MarkOrUnmarkAll(rows, &sel);
  EXPECT_EQ(std::count(sel.begin(), sel.end(), true), 0);
}

TEST(VolumeTypeIcon, ComparesTheTypeAs16Bits) {
  EXPECT_EQ(qv::VolumeTypeIcon(kVolumeHardDisk), 5);
  // Bits above 16 are ignored, so 0x10000 | kVolumeHardDisk maps to the same icon.
  EXPECT_EQ(qv::VolumeTypeIcon(0x10000 | kVolumeHardDisk), 5);
  EXPECT_EQ(qv::VolumeTypeIcon(kVolumeOther), 17);
  EXPECT_EQ(qv::VolumeTypeIcon(7), 11);  // unknown
}

TEST(InstanceLock, OneHolderAndNoLinkFollowed) {
  char pattern[] = "/tmp/qvlockXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string base = std::string(pattern) + "/";
  {
    qv::CInstanceLock first, second;
    EXPECT_TRUE(first.TryAcquire(base, "QVPViewMutex"));
    // The lock is held by `first`, so a second holder is refused even within the same process.
    EXPECT_FALSE(second.TryAcquire(base, "QVPViewMutex"));
  }
  // Another user's link in the shared folder must not make us create or lock its target.
  ASSERT_EQ(::unlink((base + "QVPViewMutex").c_str()), 0);
  ASSERT_EQ(::symlink((base + "target").c_str(), (base + "QVPViewMutex").c_str()), 0);
  qv::CInstanceLock lock;
  // With a symbolic link in place of the lock file, acquiring fails and the link's target is never
  // created.
  EXPECT_FALSE(lock.TryAcquire(base, "QVPViewMutex"));
  EXPECT_NE(::access((base + "target").c_str(), F_OK), 0);
  std::filesystem::remove_all(pattern);
}

}  // namespace

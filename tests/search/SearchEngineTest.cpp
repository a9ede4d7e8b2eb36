// The search run: scopes, rows and their paths, progress and status, find in already
// found, duplicates, categories, the worker thread with its stop flag and the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <atomic>
#include <thread>

#include "SearchFixture.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

namespace qv::test {
namespace {

using Strings = std::vector<std::string>;

class SearchEngineTest : public SearchCatalogue {
 protected:
  // Slot 0 "Disk1": r.txt 10 [2]; foto/ (a.jpg 1000 [4], b.JPG 1000, 2003/ (c.jpg 0));
  //                 empty/
  // Slot 1 "Disk2": a.jpg 20; docs/ (b.doc 1000 [1])
  void AddSample() {
    auto& d1 = AddVolume(Volume("Disk1"));
    d1.AddFile(FileEntry("r.txt", 10, 2));
    d1.BeginFolder(FolderEntry("foto"));
    d1.AddFile(FileEntry("a.jpg", 1000, 4));
    d1.AddFile(FileEntry("b.JPG", 1000));
    d1.BeginFolder(FolderEntry("2003"));
    d1.AddFile(FileEntry("c.jpg", 0));
    d1.EndFolder();
    d1.EndFolder();
    d1.BeginFolder(FolderEntry("empty"));
    d1.EndFolder();
    auto& d2 = AddVolume(Volume("Disk2"));
    d2.AddFile(FileEntry("a.jpg", 20));
    d2.BeginFolder(FolderEntry("docs"));
    d2.AddFile(FileEntry("b.doc", 1000, 1));
    d2.EndFolder();
  }
};

TEST_F(SearchEngineTest, WholeDatabaseListsFoldersAndFilesWithTheirPaths) {
  AddSample();
  Open();
  ASSERT_TRUE(Search(AllFields()));
  EXPECT_EQ(Names(), (Strings{"r.txt", "foto", "a.jpg", "b.JPG", "2003", "c.jpg", "empty", "a.jpg",
                              "docs", "b.doc"}));
  EXPECT_EQ(Paths(), (Strings{"Disk1\\", "Disk1\\foto\\", "Disk1\\foto\\", "Disk1\\foto\\",
                              "Disk1\\foto\\2003\\", "Disk1\\foto\\2003\\", "Disk1\\empty\\",
                              "Disk2\\", "Disk2\\docs\\", "Disk2\\docs\\"}));
  EXPECT_EQ(m_sink.FoundCount(), 10u);
  EXPECT_EQ(m_sink.ButtonText(), "&Hledej!");
  EXPECT_EQ(m_sink.StatusTexts(),
            (Strings{Ansi("Aktuální jednotka: Disk1"), Ansi("Aktuální jednotka: Disk2")}));
  // Progress per folder of Disk1 (4 files in all): foto 2, 2003 3, empty 3; Disk2 (2): docs 1.
  EXPECT_EQ(m_sink.Progress(), (std::vector<int>{50, 75, 75, 50, 0}));

  SearchProfile f = AllFields();
  f.what = "*.jpg";
  ASSERT_TRUE(Search(f));
  EXPECT_EQ(Names(), (Strings{"a.jpg", "b.JPG", "c.jpg", "a.jpg"}));
}

TEST_F(SearchEngineTest, SelectedVolumesOnlyAndTheirStatusOnly) {
  for (int i = 0; i < 5; ++i) {
    auto& v = AddVolume(Volume("Vol" + std::to_string(i)));
    v.AddFile(FileEntry("f" + std::to_string(i), 1));
  }
  Open();
  ASSERT_TRUE(Search(
      [] {
        SearchProfile f = AllFields();
        f.scope = kScopeSelectedVolumes;
        return f;
      }(),
      {Identity(1), Identity(3)}));
  EXPECT_EQ(Names(), (Strings{"f1", "f3"}));
  EXPECT_EQ(m_sink.StatusTexts(),
            (Strings{Ansi("Aktuální jednotka: Vol1"), Ansi("Aktuální jednotka: Vol3")}));
}

TEST_F(SearchEngineTest, EmptyCatalogueLeavesTheListAlone) {
  Open();
  ResultRows batch;
  ASSERT_TRUE(batch.Add(CFileItem{}, EntryKind::kFile));
  ASSERT_TRUE(m_sink.OnRows(batch));
  m_sink.OnFoundCount(1);
  ASSERT_TRUE(Search(AllFields()));
  EXPECT_EQ(m_sink.Size(), 1u);
  EXPECT_EQ(m_sink.FoundCount(), 1u);
  EXPECT_EQ(m_sink.RunsEnded(), 1);
  EXPECT_EQ(m_sink.ButtonText(), "&Hledej!");
}

TEST_F(SearchEngineTest, FindInAlreadyFoundRemovesFailingRowsAndKeepsTheOrder) {
  AddSample();
  Open();
  SearchProfile f = AllFields();
  f.what = "*.*";
  ResultSortState sort;
  sort.column = kResSize;
  m_sink.SetSort(sort);
  ASSERT_TRUE(Search(f));
  const Strings before = Names(), sizes = m_sink.ColumnTexts(kResSize);
  f.findInFound = 1;
  f.sizeTest = 1, f.sizeOp = kOpLess, f.size = 1000;
  m_sink.SetSort(ResultSortState());
  ASSERT_TRUE(Search(f));
  Strings expected;
  for (size_t i = 0; i < before.size(); ++i)
    if (sizes[i] != "1000 B") expected.push_back(before[i]);
  ASSERT_EQ(expected.size(), 7u);
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(m_sink.FoundCount(), 7u);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), "a.jpg"), 1);  // the 20-byte one
}

TEST_F(SearchEngineTest, DuplicatesAreGroupedBySizeOrName) {
  auto& v = AddVolume(Volume("V"));
  v.AddFile(FileEntry("a.txt", 1000));
  v.AddFile(FileEntry("b.doc", 1000));
  v.AddFile(FileEntry("A.TXT", 10));
  v.AddFile(FileEntry("lonely.bin", 77));
  v.BeginFolder(FolderEntry("sub"));
  v.AddFile(FileEntry("a.txt", 20));
  v.EndFolder();
  Open();
  SearchProfile f = AllFields();
  f.duplicates = kDuplicatesOnly | kDuplicatesSameSize;
  ASSERT_TRUE(Search(f));
  EXPECT_EQ(Names(), (Strings{"a.txt", "b.doc"}));
  EXPECT_EQ(m_sink.FoundCount(), 2u);

  f.duplicates = kDuplicatesOnly | kDuplicatesSameName;
  ASSERT_TRUE(Search(f));
  EXPECT_EQ(Names(), (Strings{"A.TXT", "a.txt", "a.txt"}));  // sorted by name, then size
  EXPECT_EQ(m_sink.ColumnTexts(kResSize), (Strings{"10 B", "20 B", "1000 B"}));

  f.duplicates = kDuplicatesOnly | kDuplicatesSameName | kDuplicatesSameSize;
  ResultSortState sort;
  sort.column = kResName;
  m_sink.SetSort(sort);
  ASSERT_TRUE(Search(f));
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(m_sink.FoundCount(), 0u);
  EXPECT_EQ(m_sink.Sort().column, -1);
}

TEST_F(SearchEngineTest, CategoryScopesFindTheReferencedEntries) {
  auto& v = AddVolume(Volume("Hudba"));
  v.BeginFolder(FolderEntry("mp3"));
  const uint32_t song = v.AddFile(FileEntry("song.mp3", 300, 3));
  v.AddFile(FileEntry("other.mp3", 1));
  v.EndFolder();
  const uint32_t folder = v.BeginFolder(FolderEntry("video"));
  v.EndFolder();
  SetCategories({CategoryFolderSpec(Ansi("Oblíbené"),
                                    {FileRefSpec(0, song, "\\mp3"),
                                     CategoryFolderSpec("Sub", {FolderRefSpec(0, folder, "")})}),
                 CategoryFolderSpec("Disky", {VolumeRefSpec(0)})});
  Open();
  const std::vector<CTreeNode*> top = m_categories.TopLevel();
  ASSERT_EQ(top.size(), 2u);
  SearchProfile f = AllFields();
  f.scope = kScopeAllCategories;
  ASSERT_TRUE(Search(f, {}, top));
  EXPECT_EQ(Names(), (Strings{"song.mp3", "video", "Hudba"}));
  EXPECT_EQ(Paths(), (Strings{"Hudba\\mp3\\", "Hudba\\", "Hudba\\"}));
  EXPECT_EQ(m_sink.ColumnTexts(kResRating), (Strings{"[3]", "", ""}));
  EXPECT_TRUE(m_sink.StatusTexts().empty());
  ResultRows rows = m_sink.TakeRows();
  ASSERT_EQ(rows.Size(), 3u);
  EXPECT_NE(rows.Category(0), nullptr);
  EXPECT_TRUE(rows.Row(2).IsVolumeReference());

  f.scope = kScopeSelectedCategory;
  f.what = "*.mp3";
  ASSERT_TRUE(Search(f, {}, {top[0]}));
  EXPECT_EQ(Names(), (Strings{"song.mp3"}));
}

TEST_F(SearchEngineTest, RowsShowTheLetterCaseAndTheFirstCommentLine) {
  auto& v = AddVolume(Volume("V", {"", Ansi("první\r\ndruhá")}));
  v.AddFile(WithDescription(FileEntry("Read.Me", 10), "Line one\r\nLine two"));
  v.BeginFolder(FolderEntry("Docs", 0, 1));
  v.EndFolder();
  Open();
  SearchCriteria criteria;
  ASSERT_TRUE(BuildSearchCriteria(AllFields(), &criteria));
  SearchRequest request;
  request.table = Table();
  request.lock = &m_lock;
  request.stop = &m_stop;
  request.criteria = &criteria;
  request.sink = &m_sink;
  request.show = 4;
  ASSERT_EQ(RunSearch(request), 0);
  EXPECT_EQ(Names(), (Strings{"read.me", "DOCS"}));
  EXPECT_EQ(m_sink.ColumnTexts(kResComment), (Strings{"Line one", Ansi("první")}));
  EXPECT_EQ(m_sink.ColumnTexts(kResSize), (Strings{"10 B", Str(141)}));
}

// The walk passes over names that fail the pattern's cheap test before reading them
// whole: it must test the same bytes the match tests (the first 4095, up to a NUL, case
// folded), so every kind of name below is still found.
TEST_F(SearchEngineTest, NamesPassedOverByTheWalkAreOnlyThoseThatCannotMatch) {
  const std::string longJpg = std::string(4091, 'a') + ".jpg" + "zzz";  // tested: "a…a.jpg"
  auto& v = AddVolume(Volume("V"));
  for (const std::string& name : {longJpg, std::string("B.JPG"), std::string("c.png"),
                                  std::string("d.jpg\0.png", 11), std::string("XL.DOC")})
    v.AddFile(FileEntry(name, 1));
  Open();
  const struct {
    const char* what;
    int kind;
    size_t found;
  } cases[] = {{"*.jpg", kPatternWildcards, 3}, {"xl", kPatternPart, 1}, {"png", kPatternPart, 1}};
  for (const auto& c : cases) {
    SearchProfile f = AllFields();
    f.what = c.what;
    f.kind = c.kind;
    ASSERT_TRUE(Search(f));
    EXPECT_EQ(Names().size(), c.found) << c.what;
  }
}

// A sink that checks, from another thread, that the lock is free at every call, and
// asks the worker to stop when it reaches the second volume.
class CheckingSink : public CSearchResultsSink {
 public:
  CheckingSink(CFairLock& lock, CSearchWorker& worker) : m_lock(lock), m_worker(worker) {}
  // Holds the run at its start until the test lets it go.
  void OnRunStarted() override {
    m_go.get_future().wait();
    CSearchResultsSink::OnRunStarted();
  }
  void Go() { m_go.set_value(); }
  bool OnRows(ResultRows& batch) override {
    Check();
    return CSearchResultsSink::OnRows(batch);
  }
  void OnStatus(const std::string& text) override {
    Check();
    CSearchResultsSink::OnStatus(text);
    if (StatusTexts().size() == 2) m_worker.RequestStop();
  }
  void OnFoundCount(uint32_t count) override {
    Check();
    CSearchResultsSink::OnFoundCount(count);
  }
  void OnProgress(int percent) override {
    Check();
    CSearchResultsSink::OnProgress(percent);
  }
  void OnRunEnded(bool duplicates) override {
    Check();
    CSearchResultsSink::OnRunEnded(duplicates);
  }
  int held = 0;
  int calls = 0;

 private:
  void Check() {
    ++calls;
    std::thread probe([this] {
      if (m_lock.try_lock())
        m_lock.unlock();
      else
        ++held;
    });
    probe.join();
  }
  CFairLock& m_lock;
  CSearchWorker& m_worker;
  std::promise<void> m_go;
};

TEST_F(SearchEngineTest, WorkerStopsOnRequestAndNeverCallsTheSinkWithTheLockHeld) {
  for (const char* name : {"V1", "V2"}) {
    auto& v = AddVolume(Volume(name));
    for (int i = 0; i < 25; ++i) v.AddFile(FileEntry("f" + std::to_string(i), 1));
  }
  Open();
  SearchCriteria criteria;
  ASSERT_TRUE(BuildSearchCriteria(AllFields(), &criteria));
  CSearchWorker worker;
  CheckingSink sink(m_lock, worker);
  SearchRequest request;
  request.table = Table();
  request.lock = &m_lock;
  request.criteria = &criteria;
  request.sink = &sink;
  ASSERT_TRUE(worker.Start(request));
  EXPECT_TRUE(worker.IsRunning());
  EXPECT_FALSE(worker.Start(request));  // one run at a time
  sink.Go();
  worker.Join();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(sink.Size(), 25u);  // the rows found before the stop stay
  EXPECT_EQ(sink.ButtonText(), "&Hledej!");
  EXPECT_EQ(sink.Progress().back(), 0);
  EXPECT_FALSE(worker.StopFlag());
  EXPECT_GT(sink.calls, 4);
  EXPECT_EQ(sink.held, 0);
  // A new run after the stop searches everything again.
  CSearchResultsSink plain;
  request.sink = &plain;
  ASSERT_TRUE(worker.Start(request));
  worker.Join();
  EXPECT_EQ(plain.Size(), 50u);
}

// A list that cannot take more rows: the worker stops and tells the sink on its own
// thread; no message box comes from the worker (only the dialog's thread shows one).
class FullSink : public CSearchResultsSink {
 public:
  bool OnRows(ResultRows& batch) override { return false; }
  void OnOutOfMemory() override {
    ++outOfMemory;
    thread = std::this_thread::get_id();
  }
  int outOfMemory = 0;
  std::thread::id thread;
};

TEST_F(SearchEngineTest, OutOfMemoryOnTheWorkerReachesTheSinkAndShowsNoMessageThere) {
  auto& v = AddVolume(Volume("V"));
  for (int i = 0; i < 3; ++i) v.AddFile(FileEntry("f" + std::to_string(i), 1));
  Open();
  SearchCriteria criteria;
  ASSERT_TRUE(BuildSearchCriteria(AllFields(), &criteria));
  CScopedRecordingMessages messages;
  FullSink sink;
  SearchRequest request;
  request.table = Table();
  request.lock = &m_lock;
  request.criteria = &criteria;
  request.sink = &sink;
  CSearchWorker worker;
  ASSERT_TRUE(worker.Start(request));
  worker.Join();
  EXPECT_EQ(sink.outOfMemory, 1);
  EXPECT_NE(sink.thread, std::this_thread::get_id());
  EXPECT_TRUE(messages.Ids().empty());
  EXPECT_EQ(sink.RunsEnded(), 1);  // the run still ends through its last step
  // On the caller's thread the result says so, for the caller to show message 116.
  FullSink direct;
  request.sink = &direct;
  request.stop = &m_stop;
  EXPECT_EQ(RunSearch(request), 1);
  EXPECT_EQ(direct.outOfMemory, 1);
}

// What Breathe() relies on: a thread that releases the lock and takes it again while
// another waits gets it only after the waiting thread had it.
TEST(FairLock, AWaitingThreadGoesBeforeTheRelock) {
  CFairLock lock;
  std::atomic<bool> waiterHadIt{false};
  lock.lock();
  std::thread waiter([&] {
    std::lock_guard guard(lock);
    waiterHadIt = true;
  });
  while (!lock.HasWaiters()) std::this_thread::yield();
  lock.unlock();
  lock.lock();
  EXPECT_TRUE(waiterHadIt);
  lock.lock();  // the holder may take it again
  lock.unlock();
  EXPECT_FALSE(lock.HasWaiters());
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(lock.try_lock());
  lock.unlock();
}

TEST_F(SearchEngineTest, TheDialogThreadCanReadBetweenTwoItems) {
  auto& v = AddVolume(Volume("V"));
  for (int i = 0; i < 200; ++i) v.AddFile(FileEntry("f" + std::to_string(i), uint64_t(i)));
  Open();
  SearchCriteria criteria;
  ASSERT_TRUE(BuildSearchCriteria(AllFields(), &criteria));
  CSearchWorker worker;
  SearchRequest request;
  request.table = Table();
  request.lock = &m_lock;
  request.criteria = &criteria;
  request.sink = &m_sink;
  // The dialog thread holds the catalogue when the run starts: the run waits for it.
  m_lock.lock();
  ASSERT_TRUE(worker.Start(request));
  // Whenever the run waits for the lock, the dialog thread lets it have it and asks
  // again, then reads as "Ukázat soubor" does (a record read, the position restored).
  int reads = 0;
  for (;;) {
    while (!m_lock.HasWaiters() && worker.IsRunning()) std::this_thread::yield();
    if (!m_lock.HasWaiters()) break;  // the run has ended
    m_lock.unlock();
    m_lock.lock();
    CCatalogueFile& file = *m_doc.File();
    const int64_t saved = file.Tell();
    CVolumeRecord record;
    EXPECT_TRUE(ReadVolume(Table(), 0, record));  // no ASSERT: the lock is held here
    EXPECT_TRUE(file.Seek(saved, 1));
    ++reads;
  }
  m_lock.unlock();
  worker.Join();
  // At least the first read came while the run waited for the lock; how many more get
  // in depends on the scheduler (the hand-over itself: FairLock.AWaitingThreadGoes...).
  EXPECT_GE(reads, 1);
  EXPECT_EQ(m_sink.Size(), 200u);
  EXPECT_EQ(m_sink.ColumnTexts(kResName)[199], "f199");
}

}  // namespace
}  // namespace qv::test

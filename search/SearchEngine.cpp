#include "search/SearchEngine.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <new>
#include <optional>
#include <system_error>

#include "catalogue/Categories.h"
#include "catalogue/Contents.h"
#include "catalogue/DescriptionBlock.h"
#include "catalogue/DisplayName.h"
#include "catalogue/FolderTree.h"
#include "catalogue/WalkVolumes.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"
#include "search/Duplicates.h"
#include "search/MatchRecord.h"

namespace qv {
namespace {

// Rows handed to the sink at once, and the longest a found row waits for its batch.
// A batch ends where the list's block of rows ends (the list then takes its rows without
// a copy), or after kBatchDelay.
constexpr size_t kBatchRows = ResultRows::kRowsPerBlock;
constexpr auto kBatchDelay = std::chrono::milliseconds(100);

// One run over one request.
//
// States: Started (lock taken, sink told) -> Walking or Narrowing (find in already
// found) -> Grouping (duplicates mode only) -> Ended (lock released, sink told). A stop
// request moves from Walking/Narrowing straight on to Grouping or Ended.
class CSearchRun {
 public:
  explicit CSearchRun(SearchRequest& request)
      : m_request(request),
        m_criteria(*request.criteria),
        m_sink(*request.sink),
        m_lock(*request.lock, std::defer_lock) {}

  // 0, or 1 when memory ran out.
  int Run();

 private:
  bool Stopped() const { return m_request.stop->load(std::memory_order_relaxed); }
  // Lets the dialog thread at the catalogue between two items: a thread that waits for
  // the lock drew its ticket before this relock and so takes the lock first. Without a
  // waiter the lock is kept (four mutex operations per item were a quarter of a walk).
  void Breathe() {
    if (!m_lock.mutex()->WaitersPending()) return;
    m_lock.unlock();
    m_lock.lock();
  }
  template <typename Fn>
  void Unlocked(Fn&& fn) {
    m_lock.unlock();
    fn();
    m_lock.lock();
  }

  void NarrowFound();
  void WalkVolumesScope();
  void WalkCategoryScope();
  bool OnWalkStep(WalkStep& step);
  bool OnCategoryNode(CTreeNode* node, int event);
  void EnterFolder(const CFolderNode& folder, const std::string& path);
  void ShowDuplicates();

  // The record of `slot` as the rows need it; nullptr when it cannot be read.
  const CVolumeRecord* VolumeOf(uint32_t slot) {
    if (m_lastVolume != nullptr && m_lastSlot == slot) return m_lastVolume;
    return FindVolume(slot);
  }
  const CVolumeRecord* FindVolume(uint32_t slot);
  // The comment column of an entry (message 320 when it cannot be read), valid until the
  // next call. Most entries have none and cost no read.
  std::string_view CommentLine(const CFileItem& item, EntryKind kind, uint32_t slot) {
    if (kind == EntryKind::kFile && !HasEntryText(item, kind, nullptr)) return {};
    return ReadCommentLine(item, kind, slot);
  }
  std::string_view ReadCommentLine(const CFileItem& item, EntryKind kind, uint32_t slot);
  // Rows going into one container, and the folder its last row began (the walk's path
  // changes only at a folder or a volume: the rows in between need no path compared).
  struct RowTarget {
    ResultRows rows;
    uint64_t folderSerial = 0;
    void Clear() {
      rows.Clear();
      folderSerial = 0;
    }
  };
  // Adds a row to `target` (the batch, or the candidates in duplicates mode).
  bool AddRow(RowTarget& target, const CFileItem& item, EntryKind kind, std::string_view path,
              uint32_t slot, const CCategoryItem* category, std::string_view comment) {
    if (target.folderSerial != m_folderSerial && !BeginRowFolder(target, path, slot, category))
      return false;
    return target.rows.Add(item, kind, comment);
  }
  // Starts the folder of the rows that follow in `target` (and remembers their volume).
  bool BeginRowFolder(RowTarget& target, std::string_view path, uint32_t slot,
                      const CCategoryItem* category);
  void Found(const CFileItem& item, EntryKind kind, std::string_view path, uint32_t slot,
             const CCategoryItem* category);
  // Hands the batch to the sink (always with `now`, else when it is full or old).
  void Flush(bool now);
  void OutOfMemory();

  SearchRequest& m_request;
  SearchCriteria& m_criteria;
  ISearchSink& m_sink;
  std::unique_lock<CFairLock> m_lock;

  uint32_t m_found = 0;
  int64_t m_currentSlot = -1;
  const CFolderNode* m_currentFolder = nullptr;
  uint64_t m_total = 0;
  uint64_t m_volumeFiles = 0;
  std::map<uint32_t, std::unique_ptr<CVolumeRecord>> m_volumes;  // by slot
  // The record VolumeOf found last: rows come volume by volume.
  uint32_t m_lastSlot = 0;
  const CVolumeRecord* m_lastVolume = nullptr;
  RowTarget m_batch;
  RowTarget m_candidates;
  // Raised whenever the path of the next row may differ from the last one's (never 0).
  uint64_t m_folderSerial = 1;
  std::string m_comment;  // CommentLine's text
  std::chrono::steady_clock::time_point m_lastFlush = std::chrono::steady_clock::now();
  bool m_outOfMemory = false;
};

int CSearchRun::Run() {
  m_batch.rows.SetShow(m_request.show);
  m_candidates.rows.SetShow(m_request.show);
  m_sink.OnRunStarted();
  m_lock.lock();
  if (m_request.table.count > 0 && m_request.table.file != nullptr) {
    Unlocked([&] { m_sink.OnButtonText(Str(kStrStopButton)); });
    if (m_criteria.findInFound) {
      NarrowFound();
    } else {
      Unlocked([&] {
        m_sink.OnClearResults();
        m_sink.OnFoundCount(0);
      });
      if (m_criteria.scope == kScopeSelectedCategory || m_criteria.scope == kScopeAllCategories)
        WalkCategoryScope();
      else
        WalkVolumesScope();
      if (m_criteria.DuplicatesMode() && !m_outOfMemory) ShowDuplicates();
      Flush(true);
      Unlocked([&] { m_sink.OnFoundCount(m_found); });
    }
  }
  m_lock.unlock();
  m_sink.OnRedraw(true);
  m_sink.OnRunEnded(m_criteria.DuplicatesMode());
  m_sink.OnButtonText(Str(kStrSearchButton));
  m_sink.OnProgress(0);
  m_request.stop->store(false);
  return m_outOfMemory ? 1 : 0;
}

// Tests the rows already in the list again; those that fail are dropped at the end, all
// at once, the others keep their order. The rows are read in place (FoundRows), each
// into one reused item.
void CSearchRun::NarrowFound() {
  const ResultRows* rows = nullptr;
  Unlocked([&] {
    m_sink.OnRedraw(false);
    rows = m_sink.FoundRows();
  });
  const size_t count = rows != nullptr ? rows->Size() : 0;
  std::vector<bool> drop;
  try {
    drop.assign(count, false);
  } catch (const std::bad_alloc&) {
    OutOfMemory();
    return;
  }
  m_found = uint32_t(count);
  CCatalogueFile& file = *m_request.table.file;
  // Only the comment and contents tests read the catalogue and move its position.
  const bool reads = m_criteria.inComments || m_criteria.inContents;
  CFileItem item;
  for (size_t index = 0; index < count && !Stopped(); ++index) {
    rows->FillItem(index, &item);
    const CVolumeRecord* volume = VolumeOf(rows->Slot(index));
    bool keep = false;
    if (volume != nullptr) {
      std::optional<CPositionKeeper> restore;
      if (reads) restore.emplace(file);
      keep = MatchRecord(item, rows->Row(index).kind, m_criteria, &file, volume);
    }
    if (!keep) {
      drop[index] = true;
      --m_found;
    }
    if ((index & 0xffff) == 0xffff) {
      const int percent = int((index + 1) * 100 / count);
      Unlocked([&] { m_sink.OnProgress(percent); });
    }
    Breathe();
  }
  Unlocked([&] {
    m_sink.OnDropRows(drop);
    m_sink.OnFoundCount(m_found);
  });
}

void CSearchRun::WalkVolumesScope() {
  CNodeTree store;
  const VolumeTable& table = m_request.table;
  // Every file row passes the name pattern first: the walk passes over the entries whose
  // names fail its cheap part without reading them whole.
  class CNameFilter final : public IEntryNameFilter {
   public:
    explicit CNameFilter(const CNamePattern& pattern)
        : m_pattern(pattern), m_table(CodePageLowerTable()) {}
    bool MayMatch(std::string_view name) const override {
      return m_pattern.MayMatch(TestedName(name), m_table);
    }

   private:
    const CNamePattern& m_pattern;
    const uint8_t* m_table;
  } filter(m_criteria.pattern);
  WalkVolumes(
      table, store, 0, table.count - 1, [this](WalkStep& step) { return OnWalkStep(step); }, 0,
      &filter);
}

bool CSearchRun::OnWalkStep(WalkStep& step) {
  if (Stopped()) return false;
  Breathe();
  if (step.file == nullptr) ++m_folderSerial;
  if (int64_t(step.slot) != m_currentSlot) {
    m_currentSlot = step.slot;
    m_currentFolder = nullptr;
    m_total = 0;
    if (step.volume == nullptr) return true;
    const uint32_t identity = step.volume->m_fileArea;
    if (m_criteria.scope == kScopeSelectedVolumes &&
        std::find(m_request.selectedVolumes.begin(), m_request.selectedVolumes.end(), identity) ==
            m_request.selectedVolumes.end()) {
      step.control = kWalkSkipVolume;
      return true;
    }
    Flush(true);
    m_volumeFiles = uint64_t(step.volume->m_fileCount) + step.volume->m_filesInArchives;
    auto copy = std::unique_ptr<CVolumeRecord>(new (std::nothrow) CVolumeRecord(*step.volume));
    if (copy) {
      m_volumes[step.slot] = std::move(copy);
      m_lastVolume = nullptr;
    }
    const std::string text = CurrentVolumeText(step.volume->m_name);
    Unlocked([&] { m_sink.OnStatus(text); });
  }
  if (step.folder != nullptr && step.folder != m_currentFolder && step.path != nullptr)
    EnterFolder(*step.folder, *step.path);
  if (step.file != nullptr && step.volume != nullptr && step.path != nullptr &&
      MatchRecord(*step.file, EntryKind::kFile, m_criteria, m_request.table.file, step.volume)) {
    Found(*step.file, EntryKind::kFile, *step.path, step.slot, nullptr);
  }
  return !m_outOfMemory;
}

void CSearchRun::EnterFolder(const CFolderNode& folder, const std::string& path) {
  m_currentFolder = &folder;
  m_total += folder.m_fileCount;
  const CVolumeRecord* volume = VolumeOf(uint32_t(m_currentSlot));
  if (!m_criteria.DuplicatesMode() && volume != nullptr) {
    CFileItem entry;
    FillRowFromFolder(folder, entry);
    if (MatchRecord(entry, EntryKind::kFolder, m_criteria, m_request.table.file, volume)) {
      entry.m_folder = nullptr;
      Found(entry, EntryKind::kFolder, path, uint32_t(m_currentSlot), nullptr);
    }
  }
  Flush(false);
  const int percent =
      m_volumeFiles == 0 || m_volumeFiles < m_total ? 100 : int(m_total * 100 / m_volumeFiles);
  Unlocked([&] { m_sink.OnProgress(percent); });
}

void CSearchRun::WalkCategoryScope() {
  WalkCategories(m_request.table.file, m_request.categoryFolders,
                 [this](CTreeNode* node, int event) { return OnCategoryNode(node, event); });
}

bool CSearchRun::OnCategoryNode(CTreeNode* node, int event) {
  if (node == nullptr) return true;  // the walk's final call
  if (Stopped()) return false;
  Breathe();
  if (event != kCategoryItem) return true;
  auto* entry = dynamic_cast<CCategoryItem*>(node);
  if (entry == nullptr) return true;
  const CVolumeRecord* volume = VolumeOf(entry->m_slot);
  if (volume == nullptr) return true;
  const EntryKind kind = entry->IsVolume() ? EntryKind::kVolume
                         : entry->IsFile() ? EntryKind::kFile
                                           : EntryKind::kFolder;
  if (!MatchRecord(entry->m_item, kind, m_criteria, m_request.table.file, volume)) return true;
  std::string_view inside = entry->m_path;
  while (!inside.empty() && inside.front() == '\\') inside.remove_prefix(1);
  std::string path = entry->m_volumeName + "\\" + std::string(inside);
  if (path.back() != '\\') path += '\\';  // as the walk's paths: each folder followed by "\"
  ++m_folderSerial;
  Found(entry->m_item, kind, path, entry->m_slot, entry);
  return !m_outOfMemory;
}

const CVolumeRecord* CSearchRun::FindVolume(uint32_t slot) {
  if (auto it = m_volumes.find(slot); it != m_volumes.end()) {
    m_lastSlot = slot;
    return m_lastVolume = it->second.get();
  }
  auto record = std::unique_ptr<CVolumeRecord>(new (std::nothrow) CVolumeRecord);
  if (!record) return nullptr;
  CPositionKeeper restore(*m_request.table.file);
  if (!ReadVolume(m_request.table, slot, *record)) return nullptr;
  if (CVolumeRecord* loaded = FindVolumeNode(m_request.table, *record)) *record = *loaded;
  m_lastSlot = slot;
  return m_lastVolume = (m_volumes[slot] = std::move(record)).get();
}

std::string_view CSearchRun::ReadCommentLine(const CFileItem& item, EntryKind kind, uint32_t slot) {
  const CVolumeRecord* volume = VolumeOf(slot);
  if (!HasEntryText(item, kind, volume)) return {};
  std::optional<std::string> text = ReadEntryText(*m_request.table.file, volume, item, kind);
  if (text) return m_comment = FirstCommentLine(*text);
  Unlocked([] {
    ShowMessageText(kMsgCommentReadError, Str(kMsgCommentReadError), MsgButtons::Ok,
                    MsgIcon::Error);
  });
  return {};
}

bool CSearchRun::BeginRowFolder(RowTarget& target, std::string_view path, uint32_t slot,
                                const CCategoryItem* category) {
  ResultRows& rows = target.rows;
  if (rows.Volume(slot) == nullptr) {
    const CVolumeRecord* volume = VolumeOf(slot);
    if (volume != nullptr &&
        !rows.SetVolume(slot, volume->m_fileArea, volume->Type(), volume->m_name))
      return false;
  }
  if (!rows.BeginFolder(slot, path, category)) return false;
  target.folderSerial = m_folderSerial;
  return true;
}

void CSearchRun::Found(const CFileItem& item, EntryKind kind, std::string_view path, uint32_t slot,
                       const CCategoryItem* category) {
  if (m_criteria.DuplicatesMode()) {
    // The comment is read for the rows shown, after grouping.
    if (!AddRow(m_candidates, item, kind, path, slot, category, {})) return OutOfMemory();
    ++m_found;
    Unlocked([&] { m_sink.OnFoundCount(m_found); });
    return;
  }
  const std::string_view comment = CommentLine(item, kind, slot);
  if (!AddRow(m_batch, item, kind, path, slot, category, comment)) return OutOfMemory();
  ++m_found;
  // The clock is asked for every 64th row (each folder asks too): a row waits a little
  // longer than the batch delay at most.
  if ((m_found & 63) == 0) Flush(false);
}

void CSearchRun::Flush(bool now) {
  if (m_batch.rows.Empty()) return;
  const auto time = std::chrono::steady_clock::now();
  // m_found counts the rows listed and batched: the list was cleared at the start.
  if (!now && (m_found & (kBatchRows - 1)) != 0 && time - m_lastFlush < kBatchDelay) return;
  m_lastFlush = time;
  bool taken = false;
  Unlocked([&] {
    taken = m_sink.OnRows(m_batch.rows);
    m_sink.OnFoundCount(m_found);
  });
  m_batch.rows.Recycle();
  m_batch.folderSerial = 0;
  if (!taken) OutOfMemory();
}

void CSearchRun::OutOfMemory() {
  if (m_outOfMemory) return;
  m_outOfMemory = true;
  m_batch.Clear();
  m_candidates.Clear();
  Unlocked([&] { m_sink.OnOutOfMemory(); });
}

void CSearchRun::ShowDuplicates() {
  Unlocked([&] { m_sink.OnWaitCursor(true); });
  const ResultRows& candidates = m_candidates.rows;
  const DuplicateGroups groups = GroupDuplicates(candidates, m_criteria.duplicates);
  Unlocked([&] { m_sink.OnWaitCursor(false); });
  // The count shows the rows listed (candidates without a duplicate are not listed).
  m_found = 0;
  for (uint32_t index : groups.rows) {
    const CFileItem item = candidates.Item(index);
    const ResultRow& row = candidates.Row(index);
    const uint32_t slot = candidates.Slot(index);
    const std::string_view comment = CommentLine(item, row.kind, slot);
    ++m_folderSerial;  // the candidates' rows come in group order, from any folder
    if (!AddRow(m_batch, item, row.kind, candidates.Path(index), slot, candidates.Category(index),
                comment))
      return OutOfMemory();
    ++m_found;
    Flush(false);
    if (m_outOfMemory) return;
  }
}

}  // namespace

std::string CurrentVolumeText(const std::string& volumeName) {
  return Format(Str(kStrCurrentVolume).c_str(), volumeName.c_str());
}

int RunSearch(SearchRequest& request) {
  if (request.sink == nullptr || request.criteria == nullptr || request.lock == nullptr ||
      request.stop == nullptr)
    return -1;
  return CSearchRun(request).Run();
}

CSearchWorker::~CSearchWorker() {
  RequestStop();
  Join();
}

bool CSearchWorker::Start(SearchRequest request) {
  if (m_running) return false;
  Join();
  m_request = std::move(request);
  m_request.stop = &m_stop;
  m_stop = false;
  m_running = true;
  try {
    m_thread = std::thread([this] {
      RunSearch(m_request);
      m_running = false;
    });
  } catch (const std::system_error&) {
    m_running = false;
    return false;
  }
  return true;
}

void CSearchWorker::Join() {
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace qv

#include "search/SearchEngine.h"

#include <algorithm>
#include <map>
#include <new>
#include <system_error>

#include "catalogue/Categories.h"
#include "catalogue/DescriptionBlock.h"
#include "catalogue/DisplayName.h"
#include "catalogue/FolderTree.h"
#include "catalogue/WalkVolumes.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"
#include "search/Duplicates.h"
#include "search/MatchRecord.h"

namespace qv {
namespace {

bool TryAppend(DuplicateCandidates& candidates, std::unique_ptr<SearchResultItem> row) {
  try {
    candidates.push_back(std::move(row));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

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

  void Run();

 private:
  bool Stopped() const { return m_request.stop->load(std::memory_order_relaxed); }
  // Lets the dialog thread at the catalogue between two items: a thread that waits for
  // the lock drew its ticket before this relock and so takes the lock first.
  void Breathe() {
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
  const CVolumeRecord* VolumeOf(uint32_t slot);
  std::unique_ptr<SearchResultItem> MakeRow(const CFileItem& item, EntryKind kind,
                                            const std::string& path, uint32_t slot,
                                            const CVolumeRecord& volume,
                                            const CCategoryItem* category);
  // Reads the row's comment column (message 320 when it cannot be read).
  void FillComment(SearchResultItem& row, const CVolumeRecord* volume);
  void Found(std::unique_ptr<SearchResultItem> row);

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
  DuplicateCandidates m_candidates;
};

void CSearchRun::Run() {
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
      if (m_criteria.DuplicatesMode()) ShowDuplicates();
    }
  }
  m_lock.unlock();
  m_sink.OnRedraw(true);
  m_sink.OnRunEnded(m_criteria.DuplicatesMode());
  m_sink.OnButtonText(Str(kStrSearchButton));
  m_sink.OnProgress(0);
  m_request.stop->store(false);
}

// Tests the rows already in the list again; those that fail are deleted, the others
// keep their order.
void CSearchRun::NarrowFound() {
  size_t count = 0;
  Unlocked([&] {
    m_sink.OnRedraw(false);
    count = m_sink.RowCount();
  });
  m_found = uint32_t(count);
  CCatalogueFile& file = *m_request.table.file;
  for (size_t index = 0; index < count && !Stopped();) {
    SearchResultItem row;
    bool have = false;
    Unlocked([&] { have = m_sink.GetRow(index, &row); });
    bool keep = false;
    if (have) {
      CVolumeRecord record;
      CPositionKeeper restore(file);
      if (ReadVolume(m_request.table, row.slot, record))
        keep = MatchRecord(row.item, row.kind, m_criteria, &file, &record);
    }
    if (keep) {
      ++index;
    } else {
      --count;
      --m_found;
      Unlocked([&] {
        m_sink.OnDeleteRow(index);
        m_sink.OnFoundCount(m_found);
      });
    }
    Breathe();
  }
}

void CSearchRun::WalkVolumesScope() {
  CNodeTree store;
  const VolumeTable& table = m_request.table;
  WalkVolumes(
      table, store, 0, table.count - 1, [this](WalkStep& step) { return OnWalkStep(step); }, 0);
}

bool CSearchRun::OnWalkStep(WalkStep& step) {
  if (Stopped()) return false;
  Breathe();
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
    m_volumeFiles = uint64_t(step.volume->m_fileCount) + step.volume->m_filesInArchives;
    auto copy = std::unique_ptr<CVolumeRecord>(new (std::nothrow) CVolumeRecord(*step.volume));
    if (copy) m_volumes[step.slot] = std::move(copy);
    const std::string text = CurrentVolumeText(step.volume->m_name);
    Unlocked([&] { m_sink.OnStatus(text); });
  }
  if (step.folder != nullptr && step.folder != m_currentFolder && step.path != nullptr)
    EnterFolder(*step.folder, *step.path);
  if (step.file != nullptr && step.volume != nullptr && step.path != nullptr &&
      MatchRecord(*step.file, EntryKind::kFile, m_criteria, m_request.table.file, step.volume)) {
    Found(MakeRow(*step.file, EntryKind::kFile, *step.path, step.slot, *step.volume, nullptr));
  }
  return true;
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
      Found(MakeRow(entry, EntryKind::kFolder, path, uint32_t(m_currentSlot), *volume, nullptr));
    }
  }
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
  Found(MakeRow(entry->m_item, kind, path, entry->m_slot, *volume, entry));
  return true;
}

const CVolumeRecord* CSearchRun::VolumeOf(uint32_t slot) {
  if (auto it = m_volumes.find(slot); it != m_volumes.end()) return it->second.get();
  auto record = std::unique_ptr<CVolumeRecord>(new (std::nothrow) CVolumeRecord);
  if (!record) return nullptr;
  CPositionKeeper restore(*m_request.table.file);
  if (!ReadVolume(m_request.table, slot, *record)) return nullptr;
  if (CVolumeRecord* loaded = FindVolumeNode(m_request.table, *record)) *record = *loaded;
  return (m_volumes[slot] = std::move(record)).get();
}

std::unique_ptr<SearchResultItem> CSearchRun::MakeRow(const CFileItem& item, EntryKind kind,
                                                      const std::string& path, uint32_t slot,
                                                      const CVolumeRecord& volume,
                                                      const CCategoryItem* category) {
  auto row = std::unique_ptr<SearchResultItem>(new (std::nothrow) SearchResultItem);
  if (!row) return nullptr;
  row->slot = slot;
  row->volumeIdentity = volume.m_fileArea;
  row->volumeType = volume.Type();
  row->kind = kind;
  row->item = item;
  row->item.m_folder = nullptr;
  row->path = path;
  row->volumeName = volume.m_name;
  row->category = category;
  row->displayName = DisplayName(item.m_name, row->IsFolder(), m_request.show);
  return row;
}

void CSearchRun::FillComment(SearchResultItem& row, const CVolumeRecord* volume) {
  std::optional<std::string> text =
      ReadEntryText(*m_request.table.file, volume, row.item, row.kind);
  if (text) {
    row.comment = FirstCommentLine(*text);
    return;
  }
  Unlocked([] {
    ShowMessageText(kMsgCommentReadError, Str(kMsgCommentReadError), MsgButtons::Ok,
                    MsgIcon::Error);
  });
}

void CSearchRun::Found(std::unique_ptr<SearchResultItem> row) {
  if (!row) return;
  ++m_found;
  if (m_criteria.DuplicatesMode()) {
    if (!TryAppend(m_candidates, std::move(row))) --m_found;
  } else {
    FillComment(*row, VolumeOf(row->slot));
    Unlocked([&] { m_sink.OnRow(std::move(row)); });
  }
  Unlocked([&] { m_sink.OnFoundCount(m_found); });
}

void CSearchRun::ShowDuplicates() {
  Unlocked([&] { m_sink.OnWaitCursor(true); });
  std::vector<DuplicateGroup> groups = GroupDuplicates(m_candidates, m_criteria.duplicates);
  Unlocked([&] { m_sink.OnWaitCursor(false); });
  uint32_t rows = 0;
  for (const DuplicateGroup& group : groups) {
    for (SearchResultItem* candidate : group) {
      auto row = std::unique_ptr<SearchResultItem>(new (std::nothrow) SearchResultItem(*candidate));
      if (!row) continue;
      FillComment(*row, VolumeOf(row->slot));
      ++rows;
      Unlocked([&] { m_sink.OnRow(std::move(row)); });
    }
  }
  // The count shows the rows listed (candidates without a duplicate are not listed).
  Unlocked([&] { m_sink.OnFoundCount(rows); });
}

}  // namespace

std::string CurrentVolumeText(const std::string& volumeName) {
  return Format(Str(kStrCurrentVolume).c_str(), volumeName.c_str());
}

int RunSearch(SearchRequest& request) {
  if (request.sink == nullptr || request.criteria == nullptr || request.lock == nullptr ||
      request.stop == nullptr)
    return -1;
  CSearchRun(request).Run();
  return 0;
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

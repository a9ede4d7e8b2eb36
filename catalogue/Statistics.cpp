/*
 * Counts files and bytes per lower-case extension into a table that keeps its entries in a vector
 * plus a map from extension to vector index, turns that table into display rows with a ".*" total
 * row appended, and writes those rows as TAB-separated text. CountStatistics walks the chosen
 * volumes with a step callback that resets the per-volume progress counter at each volume call,
 * adds each file and each archive folder, and polls the stop flag. CStatisticsCount runs that walk
 * on one worker thread and shares the stop flag, the running flag and the outcome with the caller.
 * Wait or Stop must join a finished worker before Start accepts a new run.
 */
#include "catalogue/Statistics.h"

#include <algorithm>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/WalkVolumes.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

enum : uint32_t {
  kStrFile = 143,
  kStrAllFileTypes = 266,
  kStrColExtension = 223,
  kStrColType = 136,
  kStrColCount = 224,
  kStrColSize = 135,
};

const char kTotalExtension[] = ".*";

// A zero total or a count at or past the total gives 100; otherwise the result is truncated, e.g.
// done 3 of total 8 gives 300 / 8 = 37.
int Percent(uint64_t done, uint64_t total) {
  if (total == 0 || done >= total) return 100;
  return int(done * 100 / total);
}

}  // namespace

// Takes everything from the last dot, the dot included, so "a.tar.gz" gives ".gz", "README" gives
// "" and "name." gives ".".
std::string NameExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return qv::FoldCodePageString(name.substr(dot));
}

// The ".*" total row is tested first so it never reaches the name lookup. Names are asked only for
// an extension of at least two characters, a dot and one more. Only ASCII a-z are raised, so
// ".jpg" without a name becomes "JPG" followed by a blank and the file string, and other bytes
// stay as they are.
std::string ExtensionTypeText(IExtensionTypeNames& names, const std::string& extension) {
  if (extension == kTotalExtension) return qv::Str(kStrAllFileTypes);
  std::string name = extension.size() >= 2 ? names.TypeName(extension) : std::string();
  if (!name.empty()) return name;
  if (extension.size() < 2) return qv::Str(kStrFile);
  std::string upper = extension.substr(1);
  for (char& c : upper) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  return upper + " " + qv::Str(kStrFile);
}

void CStatisticsTable::Add(std::string_view name, uint64_t size) {
  std::string extension = NameExtension(name);
  // The index stored is the size before push_back, which is the slot the new entry takes. A
  // repeated extension finds its existing slot, so each extension keeps exactly one entry.
  auto [it, fresh] = m_index.try_emplace(extension, m_entries.size());
  if (fresh) m_entries.push_back({extension, 0, 0});
  ExtensionStat& entry = m_entries[it->second];
  ++entry.count;
  entry.size += size;
}

void CStatisticsTable::Clear() {
  m_entries.clear();
  m_index.clear();
}

// Summed anew on each call and never stored in m_entries, so sorting cannot move the total row.
ExtensionStat CStatisticsTable::Total() const {
  ExtensionStat total{kTotalExtension, 0, 0};
  for (const ExtensionStat& e : m_entries) {
    total.count += e.count;
    total.size += e.size;
  }
  return total;
}

void CStatisticsTable::Sort(StatsColumn column, bool ascending) {
  auto before = [column](const ExtensionStat& a, const ExtensionStat& b) {
    switch (column) {
      case StatsColumn::Count: return a.count < b.count;
      case StatsColumn::Size: return a.size < b.size;
      default: return a.extension < b.extension;  // stored in lower case
    }
  };
  // A stable sort with the arguments swapped for descending order keeps equal keys in first-seen
  // order in both directions. The Type column falls through to the extension comparison.
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [&](const ExtensionStat& a, const ExtensionStat& b) {
                     return ascending ? before(a, b) : before(b, a);
                   });
  // Sorting moves entries, so the map is rebuilt; otherwise Add would count into whatever entry
  // now sits at the old index.
  for (size_t i = 0; i < m_entries.size(); ++i) m_index[m_entries[i].extension] = i;
}

std::vector<StatisticsRow> StatisticsRows(const CStatisticsTable& table,
                                          IExtensionTypeNames& names) {
  std::vector<StatisticsRow> rows;
  auto add = [&](const ExtensionStat& e) {
    rows.push_back({{e.extension, ExtensionTypeText(names, e.extension), qv::FormatNumber(e.count),
                     qv::FormatSize(e.size)}});
  };
  for (const ExtensionStat& e : table.Entries()) add(e);
  add(table.Total());
  return rows;
}

std::string StatisticsExport(const std::vector<StatisticsRow>& rows) {
  std::string out;
  for (uint32_t id : {kStrColExtension, kStrColType, kStrColCount, kStrColSize})
    out += qv::Str(id) + "\t";
  out += "\n";
  for (const StatisticsRow& row : rows) {
    for (const std::string& cell : row.cells) out += cell + "\t";
    out += "\n";
  }
  return out;
}

bool WriteStatisticsExport(const std::vector<StatisticsRow>& rows, const std::string& path) {
  std::string bytes = StatisticsExport(rows);
  CCatalogueFile target;
  // Close runs even when Open or Write failed, and a non-zero Close result also fails the export,
  // so success needs all three steps to succeed.
  bool ok = target.Open(path, 2) && target.Write(bytes.data(), bytes.size(), 1);
  if (target.Close() != 0) ok = false;
  if (!ok) qv::ShowMessageText(kMsgStatsExportError, qv::Str(kMsgStatsExportError));
  return ok;
}

StatsOutcome CountStatistics(const VolumeTable& volumes, const std::vector<uint32_t>& slots,
                             const std::function<bool(uint32_t slot)>& selected,
                             const std::atomic<bool>& stop, const StatisticsProgress& progress,
                             CStatisticsTable* table) {
  uint64_t counter = 0, total = 0;
  // counter and total are per volume: total is the volume's files plus its files in archives.
  // Archive folders are added to the table but do not advance counter. Returning false on stop
  // ends the walk early.
  auto step = [&](WalkStep& s) {
    if (stop) return false;
    if (s.IsVolumeCall()) {
      counter = 0;
      total = uint64_t(s.volume->m_fileCount) + s.volume->m_filesInArchives;
      if (progress.status)
        progress.status(qv::Format(qv::Str(kMsgStatsAnalysing).c_str(), s.volume->m_name.c_str()));
    } else if (s.file) {
      ++counter;
      // A file of unknown size still counts once but adds 0 bytes.
      table->Add(s.file->m_name, s.file->HasUnknownSize() ? 0 : s.file->m_size);
      if (progress.percent) progress.percent(Percent(counter, total));
    } else if (s.folder && s.folder->IsArchive()) {
      table->Add(s.folder->m_name, s.folder->m_size);
    }
    return true;
  };
  bool incomplete = false;
  CNodeTree store;
  for (uint32_t slot : slots) {
    if (selected && !selected(slot)) continue;
    // A true result from WalkVolumes marks the run incomplete. A stop is checked first below, so a
    // stopped run reports Stopped rather than Failed.
    if (WalkVolumes(volumes, store, slot, slot, step, 0)) incomplete = true;
    if (stop) break;
  }
  if (stop) return StatsOutcome::Stopped;
  return incomplete ? StatsOutcome::Failed : StatsOutcome::Complete;
}

bool CStatisticsCount::Start(const VolumeTable& volumes, std::vector<uint32_t> slots,
                             std::function<bool(uint32_t)> selected, StatisticsProgress progress,
                             CStatisticsTable* table) {
  // A worker that has finished but was never joined is still joinable, so Start refuses until Wait
  // or Stop has joined it.
  if (m_running || m_thread.joinable()) return false;
  m_stop = false;
  // Set before the thread starts, so Running() is true as soon as Start returns. The lambda copies
  // `volumes`, so the caller's table may change while the worker runs.
  m_running = true;
  m_thread = std::thread([this, volumes, slots = std::move(slots), selected = std::move(selected),
                          progress = std::move(progress), table] {
    // m_outcome is a plain field; the join in Wait orders this write before any read made after
    // Wait or Stop returns.
    m_outcome = CountStatistics(volumes, slots, selected, m_stop, progress, table);
    m_running = false;
  });
  return true;
}

void CStatisticsCount::Stop() {
  // The destructor calls Stop, so destroying the object blocks until the worker ends.
  m_stop = true;
  Wait();
}

void CStatisticsCount::Wait() {
  if (m_thread.joinable()) m_thread.join();
}

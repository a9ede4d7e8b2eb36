// Statistics: files and bytes per file-name extension over a range of volumes.
//
// CStatisticsTable keeps one entry per extension (lower case, the dot included; ""
// for names without a dot); archives count as files of their own extension.
// CountStatistics fills it with a volume walk; CStatisticsCount runs that walk on a
// worker thread with a stop flag (states: Idle -> Running -> Finished; Stop() during
// Running makes it finish with the entries counted so far).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct VolumeTable;

enum : uint32_t {
  kMsgStatsCatalogue = 216,
  kMsgStatsVolume = 217,
  kMsgStatsSelected = 267,
  kMsgStatsAnalysing = 218,
  kMsgStatsTypes = 259,
  kMsgStatsDone = 120,
  kMsgStatsFailed = 225,
  kMsgStatsExportError = 288,
};

// Answers the desktop's type name of a file named "noname" + extension; "" when it
// has none.
class IExtensionTypeNames {
 public:
  virtual ~IExtensionTypeNames() = default;
  virtual std::string TypeName(const std::string& extension) = 0;
};

// Knows no names: every extension gets the "Soubor" rules.
class CNoTypeNames : public IExtensionTypeNames {
 public:
  std::string TypeName(const std::string&) override { return {}; }
};

// The type text of an extension: the shell's name, else "Soubor" for an extension of
// fewer than 2 characters, else the extension without its dot in upper case, a blank
// and "Soubor". ".*" is "Všechny soubory". ANSI.
std::string ExtensionTypeText(IExtensionTypeNames& names, const std::string& extension);

// The extension of a file name: from its last dot, lower case ("" without a dot).
std::string NameExtension(std::string_view name);

struct ExtensionStat {
  std::string extension;
  uint32_t count = 0;
  uint64_t size = 0;
};

enum class StatsColumn { Extension = 0, Type = 1, Count = 2, Size = 3 };

class CStatisticsTable {
 public:
  void Add(std::string_view name, uint64_t size);
  void Clear();
  // Entries in table order (first seen first), or as last sorted.
  const std::vector<ExtensionStat>& Entries() const { return m_entries; }
  // The ".*" total row.
  ExtensionStat Total() const;
  // Sorts by a column; the type column sorts by extension.
  void Sort(StatsColumn column, bool ascending);

 private:
  std::vector<ExtensionStat> m_entries;
  std::unordered_map<std::string, size_t> m_index;
};

// One list row as shown and exported: extension, type, count, size.
struct StatisticsRow {
  std::string cells[4];
};
// The rows of the table's entries followed by the ".*" total row (kept last).
std::vector<StatisticsRow> StatisticsRows(const CStatisticsTable& table,
                                          IExtensionTypeNames& names);
// The export file's bytes: the column titles, each followed by a TAB, then each row's
// cells, each followed by a TAB; lines end with LF.
std::string StatisticsExport(const std::vector<StatisticsRow>& rows);
// Writes StatisticsExport to `path` (mode 2); message 288 when it fails.
bool WriteStatisticsExport(const std::vector<StatisticsRow>& rows, const std::string& path);

struct StatisticsProgress {
  std::function<void(const std::string& ansiStatus)> status;
  std::function<void(int percent)> percent;
};

enum class StatsOutcome { Complete, Stopped, Failed };

// Counts the volumes `slots` (walked one by one, in order) into `table`. `selected`,
// when given, skips the volumes it answers false for. `stop` is polled at every step.
// Failed: the walk ended incomplete for another reason than the stop request.
StatsOutcome CountStatistics(const VolumeTable& volumes, const std::vector<uint32_t>& slots,
                             const std::function<bool(uint32_t slot)>& selected,
                             const std::atomic<bool>& stop, const StatisticsProgress& progress,
                             CStatisticsTable* table);

class CStatisticsCount {
 public:
  CStatisticsCount() = default;
  ~CStatisticsCount() { Stop(); }
  CStatisticsCount(const CStatisticsCount&) = delete;
  CStatisticsCount& operator=(const CStatisticsCount&) = delete;

  // Starts the worker on a copy of `volumes`; the table and the file it names must
  // outlive it.
  bool Start(const VolumeTable& volumes, std::vector<uint32_t> slots,
             std::function<bool(uint32_t)> selected, StatisticsProgress progress,
             CStatisticsTable* table);
  // Sets the stop flag and waits for the worker.
  void Stop();
  // Waits for the worker to end.
  void Wait();
  bool Running() const { return m_running; }
  StatsOutcome Outcome() const { return m_outcome; }

 private:
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_running{false};
  StatsOutcome m_outcome = StatsOutcome::Complete;
};

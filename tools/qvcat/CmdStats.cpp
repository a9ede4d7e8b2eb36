// qvcat stats CATALOGUE [--volume N]...: the statistics in the export format.
#include <atomic>
#include <cstdio>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Statistics.h"
#include "catalogue/VolumeReader.h"
#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"
#include "tools/qvcat/JsonOutput.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

// Declared ahead so that RunStats can pass the command to UsageError.
extern const Command kStats;

int RunStats(const GlobalOptions& global, const ParsedArgs& args) {
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  const VolumeTable volumes = doc.Volumes();
  std::vector<uint32_t> slots;
  std::string bad;
  if (!ParseVolumeSlots(args, volumes.count, &slots, &bad))
    return UsageError(kStats, "no volume " + bad);
  // With no --volume option, every slot is counted, in slot order.
  if (slots.empty())
    for (uint32_t s = 0; s < volumes.count; ++s) slots.push_back(s);
  CStatisticsTable table;
  std::atomic<bool> stop{false};
  // Nothing here sets `stop`. Any outcome other than Complete shows the viewer's statistics-failed
  // message, and nothing is written.
  StatsOutcome outcome = CountStatistics(volumes, slots, nullptr, stop, {}, &table);
  if (outcome != StatsOutcome::Complete) {
    qv::ShowMessageText(kMsgStatsFailed, qv::Str(kMsgStatsFailed));
    return kExitFailure;
  }
  // The table is sorted before either output form is chosen, so the JSON and the text list the
  // extensions in the same order.
  table.Sort(StatsColumn::Extension, true);
  qv::CDesktopTypeNames names;
  // The comma operator prints the JSON and then returns success.
  if (global.json) return PrintStatsJson(slots, table, names), kExitOk;
  // WriteOutput sends the text to the -o file or to standard output; a failed write gives the
  // failure exit.
  return WriteOutput(global, args, StatisticsExport(StatisticsRows(table, names))) ? kExitOk
                                                                                   : kExitFailure;
}

const Command kStats = {
    "stats",
    "stats CATALOGUE [--volume N]... [-o FILE]",
    "Counts files and bytes per extension over the volumes (all, or the slots given)\n"
    "and writes the list as the statistics export does: the column titles, then one\n"
    "line per extension and the \".*\" total, cells each followed by TAB, LF line ends.\n"
    "With -o the file has the viewer's bytes (ANSI, or UTF-8 with --utf8); without it\n"
    "the list goes to standard output in UTF-8.\n",
    {{"--volume", true, true}, {"-o", true}},
    0,
    0,
    RunStats,
};
QVCAT_REGISTER(kStats);

}  // namespace
}  // namespace qvcat

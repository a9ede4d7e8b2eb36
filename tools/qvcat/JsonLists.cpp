// The --json forms of stats and search: their commands count and search as always and
// hand the finished table or result list here instead of writing their export text.
#include <string>

#include "catalogue/CFolderNode.h"
#include "catalogue/Statistics.h"
#include "search/ResultRows.h"
#include "tools/qvcat/JsonOutput.h"

namespace qvcat {
namespace {

using nlohmann::json;

json StatJson(const ExtensionStat& stat, IExtensionTypeNames& names) {
  return {{"extension", Text(stat.extension)},
          {"type", Text(ExtensionTypeText(names, stat.extension))},
          {"files", stat.count},
          {"size", stat.size}};
}

const char* RowKind(const qv::ResultRow& row) {
  if (row.IsVolumeReference()) return "volume";
  if (row.kind == qv::EntryKind::kFolder)
    return (row.attributes & kAttrArchiveFile) != 0 ? "archive" : "folder";
  return "file";
}

// A found entry: the fields of its kind as ls shows them, with the path of its folder
// ("Volume\a\b") and its volume's slot.
json RowJson(const qv::ResultRows& rows, size_t index) {
  const qv::ResultRow& row = rows.Row(index);
  const bool file = row.kind == qv::EntryKind::kFile;
  std::string path(rows.Path(index));
  if (!path.empty() && path.back() == '\\') path.pop_back();  // "Volume\a\" as ls takes it
  json entry = {
      {"name", Text(std::string(rows.Name(index)))},
      {"kind", RowKind(row)},
      {"path", Text(path)},
      {"volume", rows.Slot(index)},
      {"size", row.size != kUnknownSize ? json(row.size) : json(nullptr)},
      {"modified", IsoTime(row.time)},
      {"attributes", row.attributes & 0xFFFF},
      {"rating", row.rating},
      {"comment", Text(std::string(rows.Comment(index)))},
  };
  if (file) {
    entry["hasContents"] = row.contentsLength != 0;
    entry["hasDescription"] = row.descriptionLength != 0;
  }
  return entry;
}

}  // namespace

void PrintStatsJson(const std::vector<uint32_t>& slots, const CStatisticsTable& table,
                    IExtensionTypeNames& names) {
  json extensions = json::array();
  for (const ExtensionStat& stat : table.Entries()) extensions.push_back(StatJson(stat, names));
  const ExtensionStat total = table.Total();
  PrintJson({{"volumes", slots},
             {"extensions", std::move(extensions)},
             {"total", {{"files", total.count}, {"size", total.size}}}});
}

void PrintSearchJson(const qv::ResultRows& rows) {
  json results = json::array();
  for (size_t i = 0; i < rows.Size(); ++i) results.push_back(RowJson(rows, i));
  PrintJson({{"found", rows.Size()}, {"results", std::move(results)}});
}

}  // namespace qvcat

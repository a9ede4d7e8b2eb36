// qvcat --json: one JSON document per command, through nlohmann-json. Names and texts
// in UTF-8, sizes as numbers (null when unknown), times as ISO 8601 in UTC (null when
// none), kinds as words. The field names are listed in the README; a thing shown by
// several commands has the same fields in each.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/qvcat/QvcatCommand.h"

class CCatalogueFile;
class CFileItem;
class CFolderNode;
class CStatisticsTable;
class CVolumeRecord;

namespace qv {
class IExtensionTypeNames;
class ResultRows;
}  // namespace qv

namespace qvcat {

// The JSON form of a command, or nullptr when it has none.
using JsonRun = int (*)(const GlobalOptions& global, const ParsedArgs& args);
JsonRun FindJsonCommand(const std::string& name);

// "2019-04-30T08:15:00Z" (with ".fffffff" when the time has a fraction); null for 0.
nlohmann::json IsoTime(uint64_t fileTime);
// ANSI catalogue text as a JSON string.
nlohmann::json Text(const std::string& ansi);
// "floppy", "hd", "network", "cd", "ram", "ftp", "audio-cd", "other".
const char* VolumeTypeWord(uint16_t type);

nlohmann::json VolumeJson(CCatalogueFile& file, const CVolumeRecord& volume);
nlohmann::json FileJson(const CFileItem& file);
nlohmann::json FolderJson(CCatalogueFile& file, const CVolumeRecord& volume,
                          const CFolderNode& folder);

// stats and search write their JSON at the step where they would write their text:
// {"volumes": [slot...], "extensions": [{extension, type, files, size}...],
//  "total": {files, size}} and {"found", "results": [entry + path, volume...]}.
void PrintStatsJson(const std::vector<uint32_t>& slots, const CStatisticsTable& table,
                    qv::IExtensionTypeNames& names);
void PrintSearchJson(const qv::ResultRows& rows);

// The document on standard output, indented, with a final line end.
void PrintJson(const nlohmann::json& document);

}  // namespace qvcat

/*
 * Builds the JSON values that the --json forms of qvcat commands put together: times become ISO
 * 8601 UTC strings or null, ANSI catalogue texts become UTF-8 strings, volume type codes become
 * words, and volume, file and folder records become objects with fixed field names. VolumeJson and
 * FolderJson take the open catalogue file because they read comments from it only when a record
 * has one. FileJson needs only the item. PrintJson writes a finished document to standard output.
 */
#include "tools/qvcat/JsonOutput.h"

#include <cstdio>
#include <ctime>

#include "catalogue/CFileItem.h"
#include "catalogue/CFolderNode.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/EntryComments.h"
#include "platform/CodePage.h"
#include "platform/Format.h"

namespace qvcat {

// Works in ticks of 1/10,000,000 second counted from qv::kFileTimeUnixEpoch, which are split into
// whole seconds for gmtime_r and a seven-digit remainder.
nlohmann::json IsoTime(uint64_t fileTime) {
  if (fileTime == 0) return nullptr;
  const int64_t ticks = int64_t(fileTime - qv::kFileTimeUnixEpoch);
  int64_t seconds = ticks / 10000000;
  int64_t fraction = ticks % 10000000;
  // C++ division truncates toward zero, so a time before the epoch leaves a negative remainder.
  // For example, ticks -5 gives seconds 0 and fraction -5, which becomes seconds -1 and fraction
  // 9999995, that is 23:59:59.9999995 of the day before.
  if (fraction < 0) fraction += 10000000, --seconds;
  const time_t t = time_t(seconds);
  std::tm utc{};
  // A second count that gmtime_r cannot break down is reported as null, the same as a missing
  // time.
  if (gmtime_r(&t, &utc) == nullptr) return nullptr;
  char text[48];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::string out = text;
  if (fraction != 0) {
    // Exactly seven digits, so fraction 1500000 prints as ".1500000". A time on a whole second
    // gets no fraction at all.
    std::snprintf(text, sizeof text, ".%07lld", static_cast<long long>(fraction));
    out += text;
  }
  return out + "Z";
}

// Every catalogue string goes through this, so the JSON strings are UTF-8 whatever code page the
// catalogue text uses.
nlohmann::json Text(const std::string& ansi) { return qv::AnsiToUtf8(ansi); }

// Any code not listed here, including future ones, maps to "other".
const char* VolumeTypeWord(uint16_t type) {
  switch (type) {
    case kVolumeFloppy:
      return "floppy";
    case kVolumeHardDisk:
      return "hd";
    case kVolumeNetwork:
      return "network";
    case kVolumeCdDvd:
      return "cd";
    case kVolumeRamDisk:
      return "ram";
    case kVolumeFtp:
      return "ftp";
    case kVolumeAudioCd:
      return "audio-cd";
    default:
      return "other";
  }
}

nlohmann::json VolumeJson(CCatalogueFile& file, const CVolumeRecord& v) {
  char serial[16];
  // Splits the serial into its high and low 16 bits, so 0x1A2B3C4D prints as "1A2B-3C4D".
  std::snprintf(serial, sizeof serial, "%04X-%04X", v.m_serialNumber >> 16,
                v.m_serialNumber & 0xFFFF);
  nlohmann::json j = {
      {"slot", v.m_slot},
      {"name", Text(v.m_name)},
      {"kind", "volume"},
      {"type", VolumeTypeWord(v.Type())},
      {"files", v.m_fileCount},
      {"folders", v.m_folderCount},
      {"size", v.m_totalSize},
      {"added", IsoTime(v.m_addedTime)},
      {"comment", v.HasComments() ? Text(qv::VolumeComment(file, v)) : nlohmann::json("")},
      {"label", Text(v.m_sourceLabel)},
      {"sourcePath", Text(v.m_sourcePath)},
      {"fileSystem", Text(v.m_fileSystem)},
      {"serial", serial},
      {"capacity", v.m_capacity},
      {"freeSpace", v.m_freeSpace},
      {"archives", v.m_archiveCount},
      {"filesInArchives", v.m_filesInArchives},
      {"filesWithContents", v.m_filesWithContents},
      {"filteredFiles", v.m_filteredFiles},
      {"scanSeconds", v.m_scanSeconds},
      {"createdBy", Text(v.m_createdBy)},
      {"createdOn", Text(v.m_createdOn)},
  };
  return j;
}

nlohmann::json FileJson(const CFileItem& f) {
  return {
      {"name", Text(f.m_name)},
      {"kind", "file"},
      {"size", f.HasUnknownSize() ? nlohmann::json(nullptr) : nlohmann::json(f.m_size)},
      {"modified", IsoTime(f.m_time)},
      {"attributes", f.m_attributes & 0xFFFF},
      {"rating", f.m_rating},
      {"hasContents", f.HasContents()},
      {"hasDescription", f.HasDescription()},
  };
}

nlohmann::json FolderJson(CCatalogueFile& file, const CVolumeRecord& volume,
                          const CFolderNode& folder) {
  return {
      {"name", Text(folder.m_name)},
      {"kind", folder.IsArchive() ? "archive" : "folder"},
      {"size", folder.m_size},
      {"modified", IsoTime(folder.m_time)},
      {"attributes", folder.m_attributes},
      {"rating", folder.m_rating},
      {"comment", folder.m_commentSlot != 0
                      ? Text(qv::FolderComment(file, volume, folder.m_commentSlot))
                      : nlohmann::json("")},
  };
}

void PrintJson(const nlohmann::json& document) {
  // Indents by two spaces and keeps non-ASCII characters as they are. Invalid UTF-8 is replaced
  // instead of making dump throw.
  const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace qvcat

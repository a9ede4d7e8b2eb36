// The special export: chosen volumes, the whole catalogue, a category or all
// categories, written as text with separators or fed to an ExportWriter (HTML, XML).
//
// RunSpecialExport: refuse chosen volumes without any (message 155) | (text) refuse an
// empty separator, create the file and write the header line | (HTML, XML) writer
// Begin -> walk the volumes (WalkVolumes, paths from "\") or the categories
// (WalkCategories behind the pseudo-volume "Kategorie") -> close the file | writer
// Finish -> status and message 177.
//
// Text lines (separator S, every "\n" written as CR LF):
//   header  "Jednotka S Složka S Soubor S Známka S Velikost S Datum S Čas S Komentář"
//   volume  name S S S S size S date S time S comment
//   folder  volume S path S "." S rating S size S date S time S comment
//   file    volume S path S name S rating S size S date S time S comment
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CFileItem.h"
#include "catalogue/CVolumeRecord.h"
#include "catalogue/VolumeReader.h"
#include "catalogue/WalkVolumes.h"
#include "export/CTextFile.h"
#include "export/ExportFormat.h"
#include "export/ExportWriter.h"

class CCategories;
class CTreeNode;

namespace qv {

struct ExportRequest {
  VolumeTable table;           // the open catalogue
  std::string catalogueTitle;  // the catalogue's file name (ANSI)
  std::string outputPath;      // the file the user chose
  uint32_t what = kWhatChosenVolumes;
  uint32_t format = kFormatTab;
  char separator = ',';  // kFormatSeparator: the chosen character
  // What 103 and 104: the chosen volumes (compared by identity, the file area
  // position).
  std::vector<CVolumeRecord> chosenVolumes;
  // What 500 and 501: the category folders to walk (CategoryFoldersFor).
  std::vector<CTreeNode*> categoryFolders;
  // HTML and XML; nullptr for the text formats.
  ExportWriter* writer = nullptr;
  ExportOptions options = LoadExportOptions();
};

struct ExportResult {
  bool started = false;     // the file was created / Begin succeeded
  bool failed = false;      // a line or a writer operation failed
  bool readErrors = false;  // a volume could not be walked completely
};

ExportResult RunSpecialExport(const ExportRequest& request);

// The category folders of what 500 (the selected category, or every top-level one when
// none is selected) and 501 (every top-level category folder).
std::vector<CTreeNode*> CategoryFoldersFor(uint32_t what, const CCategories& categories,
                                           CTreeNode* selected);

// The state of one export, handed to both callbacks, with the current-item tracker.
class ExportContext {
 public:
  explicit ExportContext(const ExportRequest& request);

  // The walk's callback: volume, folder and file lines in walk order.
  bool OnWalkStep(WalkStep& step);
  // The category walk's callback; feeds the same volume, folder, file and end steps.
  bool ExpecialExpCat(CTreeNode* node, int event);
  // The pseudo-volume "Kategorie" that stands for the volume in category exports.
  void BeginCategories();

  // The text formats: the header line, and closing the file (a failure counts as a
  // failed line).
  void WriteHeader();
  void CloseText();

  bool Failed() const { return m_failed; }
  CTextFile& Text() { return m_text; }
  bool SkippedSlot(uint32_t slot) const { return m_skipped.count(slot) != 0; }

 private:
  // Answers false when the volume is not among the chosen ones.
  bool OnVolume(const CVolumeRecord& volume, uint32_t slot);
  void OnFolder(const CFileItem& entry, const CVolumeRecord* owner, const std::string& path,
                bool categoryFolder);
  void OnFile(const CFileItem& item, const std::string& path, const CVolumeRecord* referenced);
  void OnEndFolder();

  bool IsChosen(const CVolumeRecord& volume) const;
  std::string VolumeComment(const CVolumeRecord& volume);
  std::string ItemComment(const CFileItem& item, const CVolumeRecord* owner);
  std::string WriteThumbnail(const CFileItem& item);
  // The text line being made: starts with the volume's name.
  std::string& StartLine(const std::string& volume);
  void EndLine(uint64_t size, uint64_t time, const std::string& comment);
  void WriteLine(const std::string& line);
  void Mark(bool ok) { m_failed = m_failed || !ok; }
  const CVolumeRecord* VolumeOfSlot(uint32_t slot);
  std::string Size(uint64_t size) const { return SizeText(size, m_options.onlyBytes); }

  const VolumeTable m_table;
  const std::vector<CVolumeRecord>& m_chosen;
  const bool m_wholeDatabase;
  const char m_separator;
  ExportWriter* const m_writer;
  const ExportOptions m_options;
  CTextFile m_text;
  std::string m_line;
  bool m_failed = false;
  bool m_lineErrorShown = false;
  // The tracker.
  int64_t m_lastSlot = -1;
  const void* m_lastFolder = nullptr;
  CVolumeRecord m_current;
  bool m_hasCurrent = false;
  std::map<uint32_t, bool> m_skipped;
  // Category exports.
  CVolumeRecord m_categoryVolume;
  uint32_t m_categorySerial = 0;
  std::map<uint32_t, std::unique_ptr<CVolumeRecord>> m_volumes;  // by slot, for references
};

}  // namespace qv

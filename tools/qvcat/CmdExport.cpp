// qvcat export CATALOGUE --format tab|sep=C|html|xml [--volume N]... [--categories |
// --category A/B/] -o OUT: the special export without its dialogs. No scope option
// exports the whole catalogue; --volume chooses volumes by slot; --categories exports
// every top-level category, --category one category with everything below it. The
// files have the viewer's bytes (ANSI, CR LF); --utf8 converts their texts.
#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Categories.h"
#include "catalogue/VolumeReader.h"
#include "export/CHtmlWriter.h"
#include "export/CXmlWriter.h"
#include "export/ExportFormat.h"
#include "export/SpecialExport.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

// Declared ahead so RunExportCommand can pass the command entry to UsageError, since kExport is
// only defined below it.
extern const Command kExport;

// The program's sink without the final "Export dokončen" box: the exit status tells
// the outcome.
class CExportMessages : public qv::IMessages {
 public:
  // Answers only the export-done message itself, with Ok. Every other message goes on to the sink
  // that was current when this object was built.
  qv::MsgAnswer Show(const qv::Message& message) override {
    if (message.id == qv::kMsgExportDone) return qv::MsgAnswer::Ok;
    return m_outer.Show(message);
  }

 private:
  // Bound when the object is constructed, which happens before CScopedSink installs it. So m_outer
  // is the previous sink, and forwarding never loops back into this object.
  qv::IMessages& m_outer = qv::Messages();
};

class CScopedSink {
 public:
  // Installs the given sink for the object's lifetime and restores the previous one in the
  // destructor, so every return path of RunExportCommand puts the program's sink back.
  explicit CScopedSink(qv::IMessages* sink) : m_outer(&qv::Messages()) { qv::SetMessages(sink); }
  ~CScopedSink() { qv::SetMessages(m_outer); }

 private:
  qv::IMessages* m_outer;
};

bool ParseFormat(const std::string& text, qv::ExportRequest* request) {
  if (text == "tab")
    request->format = qv::kFormatTab;
  else if (text == "html")
    request->format = qv::kFormatHtml;
  else if (text == "xml")
    request->format = qv::kFormatXml;
  else if (text.rfind("sep=", 0) == 0) {
    // The separator is converted to ANSI before its length is checked, so one UTF-8 character that
    // maps to one byte is accepted while anything longer is refused. For example, "sep=;" gives
    // ';', and "sep=" gives '\0'.
    const std::string ansi = qv::Utf8ToAnsi(text.substr(4));
    if (ansi.size() > 1) return false;
    request->format = qv::kFormatSeparator;
    request->separator = ansi.empty() ? '\0' : ansi[0];  // empty: refused by the export
  } else {
    return false;
  }
  return true;
}

bool ReadWhole(const std::string& path, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteWhole(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The fclose result is checked as well, since buffered bytes can fail only when they are flushed
  // at close.
  return std::fclose(f) == 0 && ok;
}

// Rewrites one written file in UTF-8, replacing `from` (the encoding it names) once.
bool ToUtf8(const std::string& path, const std::string& from, const std::string& to) {
  std::string text;
  if (!ReadWhole(path, &text)) return false;
  // Converts the whole file, then replaces only the first occurrence of `from`. An empty `from`
  // means conversion only, with no replacement.
  text = qv::AnsiToUtf8(text);
  if (!from.empty())
    if (const size_t at = text.find(from); at != std::string::npos)
      text.replace(at, from.size(), to);
  return WriteWhole(path, text);
}

bool ConvertOutput(const qv::ExportRequest& request, const std::string& folder) {
  const std::string& out = request.outputPath;
  // XML names its encoding in the declaration as the code page's encoding name, and that attribute
  // is rewritten to UTF-8.
  if (request.format == qv::kFormatXml)
    return ToUtf8(out, std::string("encoding=\"") + qv::CodePageEncodingName() + "\"",
                  "encoding=\"UTF-8\"");
  // Tab and separator text carries no encoding name, so it is only converted.
  if (request.format != qv::kFormatHtml) return ToUtf8(out, {}, {});
  // The pages name the charset escaped.
  const std::string charset =
      "charset=" + qv::EscapeHtml(qv::HtmlExporterConfig::Load().charset) + "\"";
  // The match includes the closing quote, so only the whole attribute value is replaced.
  bool ok = ToUtf8(out, charset, "charset=UTF-8\"");
  // If the pages folder cannot be opened the result is failure, even when the main page converted.
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    // Only names ending in ".htm" and longer than four characters are converted, so ".html" names
    // and a file named just ".htm" are skipped. ToUtf8 runs before `&& ok`, so one failed page
    // does not stop the rest from being tried.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".htm") == 0)
      ok = ToUtf8(folder + name, charset, "charset=UTF-8\"") && ok;
  }
  closedir(dir);
  return ok;
}

int RunExportCommand(const GlobalOptions& global, const ParsedArgs& args) {
  qv::ExportRequest request;
  if (!ParseFormat(args.Value("--format"), &request))
    return UsageError(kExport, "--format takes tab, sep=C (one character), html or xml");
  if (!args.Has("-o")) return UsageError(kExport, "-o OUT is required");
  const std::vector<std::string> volumes = args.Values("--volume");
  // Each scope option present adds one to the count, so giving any two of --volume, --categories
  // and --category is a usage error.
  if (int(!volumes.empty()) + int(args.Has("--categories")) + int(args.Has("--category")) > 1)
    return UsageError(kExport, "--volume, --categories and --category exclude each other");
  request.outputPath = args.Value("-o");

  // The sink is installed before the catalogue is opened, so messages raised while opening also
  // pass through it. Objects are destroyed in reverse order, so the old sink is restored before
  // `sink` goes away.
  CExportMessages sink;
  CScopedSink scoped(&sink);
  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  const VolumeTable table = doc.Volumes();
  request.table = table;
  request.catalogueTitle = doc.Title();

  // The scope defaults to the whole catalogue. Any chosen volume switches it to chosen volumes,
  // and the category options below override both.
  request.what = qv::kWhatWholeDatabase;
  std::vector<uint32_t> slots;
  std::string bad;
  if (!ParseVolumeSlots(args, table.count, &slots, &bad))
    return UsageError(kExport, "no volume " + bad);
  for (uint32_t slot : slots) {
    CVolumeRecord record;
    // A slot that passes parsing but whose record cannot be read is reported with the same "no
    // volume" usage error.
    if (!ReadVolume(table, slot, record))
      return UsageError(kExport, "no volume " + std::to_string(slot));
    request.chosenVolumes.push_back(record);
    request.what = qv::kWhatChosenVolumes;
  }
  if (args.Has("--categories") || args.Has("--category")) {
    CTreeNode* selected = nullptr;
    request.what = qv::kWhatAllCategories;
    if (args.Has("--category")) {
      // The UTF-8 argument is converted to ANSI before the lookup, so the category path is matched
      // in ANSI.
      selected = FindCategoryByPath(doc.Categories(), qv::Utf8ToAnsi(args.Value("--category")));
      if (selected == nullptr)
        return UsageError(kExport, "no category " + args.Value("--category"));
      request.what = qv::kWhatCurrentCategory;
    }
    // For --categories, `selected` stays null.
    request.categoryFolders = qv::CategoryFoldersFor(request.what, doc.Categories(), selected);
  }

  qv::CHtmlWriter html;
  qv::CXmlWriter xml;
  // Both writers live on this stack frame, and only the one matching the format is put into the
  // request.
  if (request.format == qv::kFormatHtml) request.writer = &html;
  if (request.format == qv::kFormatXml) request.writer = &xml;
  const qv::ExportResult result = qv::RunSpecialExport(request);
  if (!result.started) return kExitFailure;
  // Read errors alone are enough to make the exit status a failure. The XML writer's own failure
  // flag is also part of the outcome.
  bool ok = !result.failed && !result.readErrors && !xml.Failed();
  // Conversion to UTF-8 runs only after a successful export. The HTML writer's folder path is
  // passed for every format, but ConvertOutput reads it only for HTML.
  if (ok && global.utf8 && !ConvertOutput(request, html.FolderPath())) {
    PrintError("cannot convert the output to UTF-8");
    ok = false;
  }
  return ok ? kExitOk : kExitFailure;
}

const Command kExport = {
    "export",
    "export CATALOGUE --format tab|sep=C|html|xml [--volume N]... [--categories | --category A/B/] "
    "-o OUT",
    "Writes the catalogue, chosen volumes or categories as the viewer's special export\n"
    "does.\n"
    "\n"
    "  --format tab       text, fields separated by TAB\n"
    "  --format sep=C     text, fields separated by the character C (\"sep=;\")\n"
    "  --format html      HTML pages: OUT is the main page, the pages, thumbnails and\n"
    "                     icons go to a new folder named as OUT without its extension\n"
    "                     (OUT needs an extension; the folder must not exist yet)\n"
    "  --format xml       one XML document\n"
    "  --volume N         export only these volumes (slots from 0; repeatable);\n"
    "                     without a scope option the whole catalogue is exported\n"
    "  --categories       export every top-level category\n"
    "  --category A/B/    export one category with everything below it\n"
    "  -o OUT             the file to write\n"
    "\n"
    "Sizes, name case and the HTML and XML settings come from the viewer's settings\n"
    "(\"Only Bytes\", \"Show\", sections \"HTML Exporter\" and \"XML Exporter\").\n",
    {{"--format", true},
     {"--volume", true, true},
     {"--categories", false},
     {"--category", true},
     {"-o", true}},
    0,
    0,
    RunExportCommand,
};
QVCAT_REGISTER(kExport);

}  // namespace
}  // namespace qvcat

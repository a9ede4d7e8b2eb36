// qvcat search CATALOGUE [options]: the search dialog's run without the dialog. The
// options fill the dialog's fields, the criteria are built from them as the dialog
// builds them (the no-wildcard warning, the date and time texts with their errors),
// the engine runs on this thread, and the result list is written in the format of the
// dialog's export: the column titles, then one line per row, every field followed by
// TAB, LF line ends.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Categories.h"
#include "catalogue/DisplayName.h"
#include "catalogue/OutOfMemory.h"
#include "catalogue/VolumeReader.h"
#include "platform/BufferedWriter.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"
#include "search/NamePattern.h"
#include "search/SearchCriteria.h"
#include "search/SearchEngine.h"
#include "search/SearchProfile.h"
#include "search/SearchResultList.h"
#include "search/SearchResultsSink.h"
#include "tools/qvcat/JsonOutput.h"
#include "tools/qvcat/QvcatCommand.h"

namespace qvcat {
namespace {

// Declared ahead so that the option readers and RunSearchCommand can pass the command to
// UsageError before its definition below.
extern const Command kSearch;

// A usage problem found while reading the options.
struct OptionError {
  // The text of a usage problem, handed to UsageError to report.
  std::string text;
};

// "OP N": one of > >= = <= < (blanks around allowed), then the value.
bool SplitOperator(std::string_view text, int* op, std::string* value) {
  // Two-character operators come before their one-character prefixes. Otherwise ">= 5" would match
  // ">" and leave "= 5" as the value.
  static constexpr struct {
    const char* text;
    int op;
  } kOps[] = {{">=", qv::kOpGreaterEqual},
              {"<=", qv::kOpLessEqual},
              {">", qv::kOpGreater},
              {"<", qv::kOpLess},
              {"=", qv::kOpEqual}};
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  for (const auto& candidate : kOps) {
    // rfind(x, 0) == 0 is a starts-with test. Example: " >= 1000" loses its leading blank, matches
    // ">=", and leaves the value "1000".
    if (text.rfind(candidate.text, 0) != 0) continue;
    *op = candidate.op;
    text.remove_prefix(std::strlen(candidate.text));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    *value = std::string(text);
    // An operator with nothing after it, such as ">=", is rejected.
    return !value->empty();
  }
  // Text without a leading operator, such as "1000", fails here.
  return false;
}

// Writes the rows as the run hands them over. qvcat chooses no sort column, so its list
// keeps the run's order and the export is written without keeping a row.
class CWritingSink : public qv::ISearchSink {
 public:
  // The sink keeps only a reference, so the writer must outlive the run that uses it.
  explicit CWritingSink(qv::CBufferedWriter& out) : m_out(out) {}
  void OnClearResults() override {}
  bool OnRows(qv::ResultRows& batch) override {
    // Each batch is written as soon as it arrives and then recycled, so memory does not grow with
    // the number of results.
    qv::WriteResultRows(batch, m_out);
    batch.Recycle();
    return true;
  }
  // No rows are kept, so there is no list to hand back.
  const qv::ResultRows* FoundRows() override { return nullptr; }
  // Rows to drop have already been written, so there is nothing to remove.
  void OnDropRows(const std::vector<bool>&) override {}

 private:
  qv::CBufferedWriter& m_out;
};

bool ParseUnsigned(const std::string& text, uint64_t max, uint64_t* out) {
  // Twenty digits is the most a uint64_t can hold. The real bound is the check against `max`
  // below.
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    // Signs, blanks and decimal points are rejected; leading zeros are accepted.
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
    // v stays at or below max before each multiply, and max is at most 0xFFFFFFFF here, so v * 10
    // + 9 cannot overflow. Example: "4294967296" fails on its last digit.
    if (v > max) return false;
  }
  *out = v;
  return true;
}

// --size, --rating: an operator and an unsigned number no larger than `max`.
bool NumberTest(const ParsedArgs& args, const char* name, uint64_t max, int32_t* test, int32_t* op,
                uint64_t* value, OptionError* error) {
  // An absent option leaves the test switched off and counts as success.
  if (!args.Has(name)) return true;
  std::string number;
  int code = 0;
  if (!SplitOperator(args.Value(name), &code, &number) || !ParseUnsigned(number, max, value)) {
    error->text = std::string(name) +
                  " needs an operator (>, >=, =, <=, <) and a number from 0 to " +
                  std::to_string(max);
    return false;
  }
  *test = 1, *op = code;
  return true;
}

// --date, --time: an operator and the field's text, read later as the dialog reads it.
bool TextTest(const ParsedArgs& args, const char* name, int32_t* test, int32_t* op,
              std::string* text, OptionError* error) {
  if (!args.Has(name)) return true;
  int code = 0;
  // Only the operator and a non-empty value are checked here. The date or time text itself is
  // checked later, when the criteria are built.
  if (!SplitOperator(args.Value(name), &code, text)) {
    error->text = std::string(name) + " needs an operator (>, >=, =, <=, <) and a value";
    return false;
  }
  *test = 1, *op = code;
  return true;
}

bool ReadAttributes(const ParsedArgs& args, qv::SearchProfile* f, OptionError* error) {
  if (!args.Has("--attr")) return true;
  f->attribs = 1;
  // The letters add up, so "rh" wants both attributes and a repeated letter changes nothing. Any
  // other character fails, upper case included.
  for (char c : args.Value("--attr")) {
    switch (c) {
      case 'r':
        f->attrReadOnly = 1;
        break;
      case 'a':
        f->attrArchive = 1;
        break;
      case 'h':
        f->attrHidden = 1;
        break;
      case 's':
        f->attrSystem = 1;
        break;
      case 'c':
        f->attrCompressed = 1;
        break;
      case 'd':
        f->attrFolder = 1;
        break;
      default:
        error->text = "--attr takes the letters r, a, h, s, c and d";
        return false;
    }
  }
  return true;
}

bool ReadDuplicates(const ParsedArgs& args, qv::SearchProfile* f, OptionError* error) {
  if (!args.Has("--duplicates")) return true;
  // The duplicates-only bit is always set; each key adds its grouping bit.
  int32_t bits = qv::kDuplicatesOnly;
  const std::string value = args.Value("--duplicates");
  std::string_view list = value;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view key = list.substr(0, comma);
    if (key == "name")
      bits |= qv::kDuplicatesSameName;
    else if (key == "size")
      bits |= qv::kDuplicatesSameSize;
    else {
      error->text = "--duplicates takes name, size or name,size";
      return false;
    }
    // Parsing moves past each comma. "name," is accepted, but "name,,size" meets an empty key and
    // fails.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  // An empty value names no key and is rejected.
  if ((bits & (qv::kDuplicatesSameName | qv::kDuplicatesSameSize)) == 0) {
    error->text = "--duplicates takes name, size or name,size";
    return false;
  }
  f->duplicates = bits;
  return true;
}

bool ReadTexts(const ParsedArgs& args, qv::SearchProfile* f, OptionError* error) {
  const std::string kind = args.Value("--kind", "0");
  if (kind != "0" && kind != "1" && kind != "2") {
    error->text = "--kind takes 0 (wildcards), 1 (part of the name) or 2 (regular expression)";
    return false;
  }
  // kind has already been checked to be the single digit 0, 1 or 2, so subtracting '0' gives its
  // number.
  f->kind = kind[0] - '0';
  f->what = qv::Utf8ToAnsi(args.Value("--name"));
  // Without a name every entry is wanted: the mask "*" (no warning about it).
  // (push_back: assigning the literal draws a false -Wrestrict from GCC 12 at -O3.)
  if (f->what.empty() && f->kind == qv::kPatternWildcards) f->what.push_back('*');
  f->similar = args.Has("--similar") ? 1 : 0;
  if (f->similar && f->kind != qv::kPatternPart) {
    error->text = "--similar needs --kind 1";
    return false;
  }
  const bool comments = args.Has("--in-comments"), contents = args.Has("--in-contents");
  // Comments and contents share the one text field whatComm. If both options are given, their
  // texts must be equal.
  if (comments && contents && args.Value("--in-comments") != args.Value("--in-contents")) {
    error->text = "--in-comments and --in-contents search for one text";
    return false;
  }
  f->searchComments = comments, f->searchContents = contents;
  // The comment text is taken first, and the contents text only when --in-comments is absent.
  f->whatComm =
      qv::Utf8ToAnsi(comments ? args.Value("--in-comments") : args.Value("--in-contents"));
  if (f->what.size() > qv::kMaxSearchText || f->whatComm.size() > qv::kMaxCommentText) {
    error->text = "the name may hold 259 characters and the comment text 255";
    return false;
  }
  f->inverse = args.Has("--inverse") ? 1 : 0;
  return true;
}

bool ReadFields(const ParsedArgs& args, qv::SearchProfile* f, OptionError* error) {
  uint64_t size = 0, rating = 0;
  // The readers run in this order and stop at the first failure, so `error` holds that reader's
  // message.
  if (!ReadTexts(args, f, error) || !ReadAttributes(args, f, error) ||
      !ReadDuplicates(args, f, error) ||
      !NumberTest(args, "--size", 0xFFFFFFFFu, &f->sizeTest, &f->sizeOp, &size, error) ||
      !NumberTest(args, "--rating", 5, &f->ratingTest, &f->ratingOp, &rating, error) ||
      !TextTest(args, "--date", &f->dateTest, &f->dateOp, &f->date, error) ||
      !TextTest(args, "--time", &f->timeTest, &f->timeOp, &f->time, error))
    return false;
  // size was limited to 0xFFFFFFFF and rating to 5, so these casts keep their values.
  f->size = uint32_t(size);
  f->rating = int32_t(rating);
  return true;
}

// The scope options: volumes by slot, all categories or one category.
bool ReadScope(const ParsedArgs& args, const VolumeTable& table, const CCategories& categories,
               qv::SearchProfile* f, qv::SearchRequest* request, OptionError* error) {
  const std::vector<std::string> volumes = args.Values("--volume");
  // Each of the three scope options counts once, however many --volume values are given.
  const int kinds =
      int(!volumes.empty()) + int(args.Has("--categories")) + int(args.Has("--category"));
  if (kinds > 1) {
    error->text = "--volume, --categories and --category exclude each other";
    return false;
  }
  // The whole database is the scope unless a slot or a category option changes it below.
  f->scope = qv::kScopeWholeDatabase;
  std::vector<uint32_t> slots;
  // On failure, error->text holds what ParseVolumeSlots reports, and "no volume " is put in front
  // of it.
  if (!ParseVolumeSlots(args, table.count, &slots, &error->text)) {
    error->text.insert(0, "no volume ");
    return false;
  }
  for (uint32_t slot : slots) {
    CVolumeRecord record;
    if (!ReadVolume(table, slot, record)) {
      error->text = "no volume ";
      error->text += std::to_string(slot);
      return false;
    }
    // The request takes the volume's file area, not its slot number.
    request->selectedVolumes.push_back(record.m_fileArea);
    f->scope = qv::kScopeSelectedVolumes;
  }
  // The check above ensures that no --volume slots reach this point when a category option is
  // given.
  if (args.Has("--categories")) {
    f->scope = qv::kScopeAllCategories;
    request->categoryFolders = categories.TopLevel();
  } else if (args.Has("--category")) {
    CTreeNode* folder = FindCategoryByPath(categories, qv::Utf8ToAnsi(args.Value("--category")));
    if (folder == nullptr) {
      error->text = "no category ";
      error->text += args.Value("--category");
      return false;
    }
    f->scope = qv::kScopeSelectedCategory;
    request->categoryFolders = {folder};
  }
  return true;
}

int RunSearchCommand(const GlobalOptions& global, const ParsedArgs& args) {
  qv::SearchProfile fields;
  OptionError error;
  // The fields are read before the catalogue is opened, so a usage error costs no file access.
  if (!ReadFields(args, &fields, &error)) return UsageError(kSearch, error.text);

  CQuorvaneDoc doc;
  if (!OpenCatalogue(global, args.positionals[0], doc)) return kExitFailure;
  const VolumeTable volumes = doc.Volumes();
  qv::SearchRequest request;
  // The scope needs the catalogue's volumes and categories, so it is read after the catalogue is
  // opened.
  if (!ReadScope(args, volumes, doc.Categories(), &fields, &request, &error))
    return UsageError(kSearch, error.text);
  // The dialog's last check before a run: a wildcard text without wildcards.
  fields.kind = qv::CheckWildcards(fields.what, fields.kind);
  qv::SearchCriteria criteria;
  // Failing to build the criteria exits with the usage code; no message is printed here.
  if (!qv::BuildSearchCriteria(fields, &criteria)) return kExitUsage;

  qv::CFairLock lock;
  // Nothing here sets `stop`, so the run always goes to its end.
  std::atomic<bool> stop{false};
  request.table = volumes;
  request.lock = &lock;
  request.stop = &stop;
  request.criteria = &criteria;
  request.show = qv::ShowSetting();
  if (global.json) {
    // For JSON, every row is collected first and printed as one document after the run.
    qv::CSearchResultsSink sink;
    request.sink = &sink;
    const int run = qv::RunSearch(request);
    // A result of 1 means the run ran out of memory: the viewer's out-of-memory message is shown,
    // then any nonzero result fails.
    if (run == 1) qv::ShowOutOfMemory();
    if (run != 0) return kExitFailure;
    // The comma operator prints the JSON and then returns success.
    return PrintSearchJson(sink.TakeRows()), kExitOk;
  }
  qv::CBufferedWriter out;
  if (!OpenOutput(global, args, out)) return kExitFailure;
  // The titles are written before the run, so even an empty result has its header line.
  qv::WriteResultTitles(out);
  CWritingSink sink(out);
  request.sink = &sink;
  const int run = qv::RunSearch(request);
  if (run == 1) qv::ShowOutOfMemory();
  if (run != 0) {
    // What was written is not the list: no file stays behind as if it were.
    out.Close();
    // Only an output file named with -o is removed; standard output cannot be taken back.
    if (args.Has("-o")) std::remove(args.Value("-o").c_str());
    return kExitFailure;
  }
  // The exit status also depends on whether the output closes without error.
  return CloseOutput(args, out) ? kExitOk : kExitFailure;
}

const Command kSearch = {
    "search",
    "search CATALOGUE [--name TEXT] [--kind 0|1|2] [--similar] [--size 'OP N'] [--rating 'OP N']\n"
    "         [--date 'OP dd.mm.yyyy'] [--time 'OP hh:mm:ss'] [--attr rahscd] [--inverse]\n"
    "         [--in-comments TEXT] [--in-contents TEXT] [--duplicates name,size]\n"
    "         [--volume N]... [--categories | --category A/B/] [-o OUT]",
    "Searches the catalogue as the viewer's search dialog does and writes the result\n"
    "list as the dialog exports it: the column titles, then one line per entry found,\n"
    "every field followed by TAB.\n"
    "\n"
    "  --name TEXT        the search text (default: every entry)\n"
    "  --kind K           0 wildcard masks (\"*.mp3/*.wav\", blanks separate too),\n"
    "                     1 part of the name, 2 regular expression\n"
    "  --similar          with --kind 1: similar words (a few typing errors allowed)\n"
    "  --size 'OP N'      size in bytes; OP is one of >, >=, =, <=, < (\"--size '>= 1000'\")\n"
    "  --rating 'OP N'    rating 0..5 (\"< 3\" leaves out unrated entries)\n"
    "  --date 'OP D'      local modification date dd.mm.yyyy\n"
    "  --time 'OP T'      local time of day hh:mm:ss\n"
    "  --attr LETTERS     required attributes: r read-only, a archive, h hidden,\n"
    "                     s system, c compressed, d folder\n"
    "  --inverse          entries that do NOT pass the size, rating, date, time and\n"
    "                     attribute tests (the name must still match)\n"
    "  --in-comments TEXT the text must occur in the entry's comment or description\n"
    "  --in-contents TEXT the text must occur in the entry's stored contents\n"
    "  --duplicates KEYS  list only duplicate files, grouped by name, size or both\n"
    "  --volume N         search only these volumes (slots from 0; repeatable)\n"
    "  --categories       search all categories; --category A/B/ one category\n"
    "  -o OUT             write the list to OUT (ANSI, or UTF-8 with --utf8)\n"
    "                     instead of standard output (UTF-8)\n"
    "\n"
    "A wildcard text without \"*\" or \"?\" is read as part of the name after the\n"
    "viewer's warning, unless the warning was switched off.\n",
    {{"--name", true},
     {"--kind", true},
     {"--similar", false},
     {"--size", true},
     {"--rating", true},
     {"--date", true},
     {"--time", true},
     {"--attr", true},
     {"--inverse", false},
     {"--in-comments", true},
     {"--in-contents", true},
     {"--duplicates", true},
     {"--volume", true, true},
     {"--categories", false},
     {"--category", true},
     {"-o", true}},
    0,
    0,
    RunSearchCommand,
};
QVCAT_REGISTER(kSearch);

}  // namespace
}  // namespace qvcat

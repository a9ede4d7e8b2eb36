// qvscan add|update|remove CATALOGUE ...: the cataloguer's command line.
// Exit status: 0 success, 1 failure (the message on stderr), 2 usage error.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Categories.h"
#include "catalogue/EntryComments.h"
#include "filters/host/CFilterHost.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/TerminalPassword.h"
#include "scanner/AtomicFile.h"
#include "scanner/CDescriber.h"
#include "scanner/CScanner.h"
#include "scanner/CatalogueEditor.h"
#include "scanner/CatalogueLock.h"
#include "scanner/KeptEntries.h"
#include "scanner/ScanProgress.h"
#include "scanner/VolumeFacts.h"

namespace {

// The exit statuses named in the usage text.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// takesValue means the option consumes a value, either "--x=V" or the next argument. repeatable
// allows it more than once; only --exclude is.
struct Option {
  const char* name;
  bool takesValue;
  bool repeatable;
};

// synopsis is printed in the usage lines and on errors. help is printed for COMMAND --help.
struct CommandSpec {
  const char* name;
  const char* synopsis;
  const char* help;
  std::vector<Option> options;
  size_t positionals;  // after the catalogue
};

// Parse appends these options to every command's own options.
const std::vector<Option> kCommonOptions = {
    {"--password-file", true, false}, {"--quiet", false, false}, {"--verbose", false, false}};

// The options of a scan, taken by add and update alike.
const std::vector<Option> kScanOptions = {{"--exclude", true, true},
                                          {"--cross-devices", false, false},
                                          {"--no-archives", false, false},
                                          {"--archive-depth", true, false},
                                          {"--store", true, false},
                                          {"--store-max", true, false},
                                          {"--no-descriptions", false, false},
                                          {"--filters", true, false},
                                          {"--jobs", true, false},
                                          {"--filter-timeout", true, false},
                                          {"--thumb-size", true, false}};

// Puts the command's own options first and the shared scan options after them.
std::vector<Option> WithScanOptions(std::vector<Option> own) {
  own.insert(own.end(), kScanOptions.begin(), kScanOptions.end());
  return own;
}

// Takes one positional argument, SOURCE, after the catalogue.
const CommandSpec kAdd = {
    "add",
    "add CATALOGUE SOURCE [--name TEXT] [--type floppy|hd|network|cd|ram|ftp|other]\n"
    "          [--comment TEXT] [--label TEXT] [--serial XXXX-XXXX] [--exclude GLOB]...\n"
    "          [--cross-devices] [--no-archives] [--archive-depth N] [--store MASKS]\n"
    "          [--store-max BYTES] [--no-descriptions] [--filters DIR] [--jobs N]\n"
    "          [--filter-timeout SECONDS] [--thumb-size WxH] [--password-file F] [--quiet]\n"
    "          [--verbose]",
    "Scans the folder SOURCE (a mounted disk, a disc's mount or any folder) and adds it\n"
    "to CATALOGUE as a new volume; the catalogue is created when it does not exist.\n"
    "\n"
    "  --name TEXT        the volume's name (default: the disk's label, else the folder's name)\n"
    "  --type T           the volume's type (default: from the file system)\n"
    "  --comment TEXT     the volume's comment\n"
    "  --label TEXT       the source label (default: from the disk)\n"
    "  --serial X         the serial number, 8 hex digits (default: from the disk)\n"
    "  --exclude GLOB     leave out entries whose name or path below SOURCE matches\n"
    "  --cross-devices    walk into other file systems mounted below SOURCE\n"
    "  --no-archives      catalogue archives as plain files, without their members\n"
    "  --archive-depth N  look into archives inside archives down to N levels (default 4)\n"
    "  --store MASKS      store the contents of files matching these masks (\";\" separated;\n"
    "                     default \"*.diz;*.nfo;descript.ion;readme*.txt\"; \"\" for none)\n"
    "  --store-max BYTES  ... when they are at most this large (default 65536)\n"
    "  --no-descriptions  neither describe files through the filter plug-ins nor make\n"
    "                     thumbnails of pictures\n"
    "  --filters DIR      the plug-ins (*.qfp) to use (default: beside the program, else\n"
    "                     its ../plugins folder)\n"
    "  --jobs N           plug-in worker processes side by side (default: the processors)\n"
    "  --filter-timeout S give up a file's description after S seconds (default 30)\n"
    "  --thumb-size WxH   the box thumbnails of pictures fit in (default 128x128)\n"
    "  --password-file F  the catalogue's password in the first line of F\n"
    "                     (else QV_PASSWORD, else a prompt)\n"
    "  --quiet            no progress line\n"
    "  --verbose          list every name that had to be changed\n",
    WithScanOptions({{"--name", true, false},
                     {"--type", true, false},
                     {"--comment", true, false},
                     {"--label", true, false},
                     {"--serial", true, false}}),
    1};

// Takes VOLUME and SOURCE after the catalogue, and no options of its own beyond the scan options.
const CommandSpec kUpdate = {
    "update",
    "update CATALOGUE VOLUME SOURCE [--exclude GLOB]... [--cross-devices] [--no-archives]\n"
    "          [--archive-depth N] [--store MASKS] [--store-max BYTES] [--no-descriptions]\n"
    "          [--filters DIR] [--jobs N] [--filter-timeout S] [--thumb-size WxH]\n"
    "          [--password-file F] [--quiet] [--verbose]",
    "Rescans SOURCE in place of VOLUME (a name or #slot). The volume keeps its name,\n"
    "type, comment and additional source paths; folders and files whose path is\n"
    "unchanged keep their comments, ratings and category references. The scan options\n"
    "are those of add.\n",
    kScanOptions, 2};

// Takes only VOLUME, and accepts only the common options.
const CommandSpec kRemove = {
    "remove",
    "remove CATALOGUE VOLUME [--password-file F]",
    "Removes VOLUME (a name or #slot) and the category references to it.\n",
    {},
    1};

// Command names are looked up in this order, and the usage lists them in the same order.
const CommandSpec* const kCommands[] = {&kAdd, &kUpdate, &kRemove};

// Each occurrence of an option is kept in the order given, with "" as the value of flags. Value
// returns the last occurrence, because a multimap keeps equal keys in insertion order. Values
// returns all of them, as --exclude needs.
struct Args {
  std::multimap<std::string, std::string> options;
  std::vector<std::string> positionals;
  bool Has(const std::string& name) const { return options.count(name) > 0; }
  std::string Value(const std::string& name) const {
    auto range = options.equal_range(name);
    return range.first == range.second ? std::string() : std::prev(range.second)->second;
  }
  std::vector<std::string> Values(const std::string& name) const {
    std::vector<std::string> values;
    for (auto [it, end] = options.equal_range(name); it != end; ++it) values.push_back(it->second);
    return values;
  }
};

void PrintError(const std::string& text) { std::fprintf(stderr, "qvscan: %s\n", text.c_str()); }

// Lists the synopsis of every command, then how to get per-command help and the exit statuses.
void PrintUsage(FILE* out) {
  std::fputs(
      "Usage: qvscan COMMAND CATALOGUE [ARGS]\n\nCatalogues folders and disks into Quorvane "
      "catalogues.\n\nCommands:\n",
      out);
  for (const CommandSpec* c : kCommands) std::fprintf(out, "  %s\n", c->synopsis);
  std::fputs(
      "\nCOMMAND --help describes one command.\nExit status: 0 success, 1 failure, 2 usage "
      "error.\n",
      out);
}

int UsageError(const CommandSpec& command, const std::string& error) {
  PrintError(error);
  std::fprintf(stderr, "Usage: qvscan %s\n", command.synopsis);
  return kExitUsage;
}

// argv starts after the command name. An option must match one of the command's or common options
// exactly.
bool Parse(const CommandSpec& command, int argc, char** argv, Args* out, std::string* error) {
  std::vector<Option> options = command.options;
  options.insert(options.end(), kCommonOptions.begin(), kCommonOptions.end());
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    // --help is accepted anywhere and skips the count check below, so "qvscan add --help" works
    // without a catalogue. Only the long form is known here; "-h" is an unknown option.
    if (arg == "--help") {
      out->options.emplace(arg, "");
      continue;
    }
    // Everything after "--" is positional, even words that start with '-'.
    if (arg == "--") {
      while (++i < argc) out->positionals.push_back(argv[i]);
      break;
    }
    // A lone "-" is a positional argument.
    if (arg.size() < 2 || arg[0] != '-') {
      out->positionals.push_back(arg);
      continue;
    }
    std::string value;
    bool inlineValue = false;
    // "--name=x" carries its value inline. "--quiet=1" is rejected below because --quiet takes no
    // value.
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      inlineValue = true;
    }
    const Option* option = nullptr;
    for (const Option& o : options)
      if (arg == o.name) option = &o;
    if (option == nullptr) return *error = "unknown option " + arg, false;
    // A non-repeatable option given twice is an error rather than letting the last one win.
    if (!option->repeatable && out->Has(arg))
      return *error = "option " + arg + " given twice", false;
    if (option->takesValue && !inlineValue) {
      if (i + 1 >= argc) return *error = "option " + arg + " needs a value", false;
      value = argv[++i];
    } else if (!option->takesValue && inlineValue) {
      return *error = "option " + arg + " takes no value", false;
    }
    out->options.emplace(arg, value);
  }
  if (out->Has("--help")) return true;
  // The catalogue is always the first positional argument, hence the +1. For example, update needs
  // exactly three positional arguments.
  if (out->positionals.size() != command.positionals + 1)
    return *error = "wrong number of arguments", false;
  return true;
}

// Maps the names accepted by --type to volume type codes; any other name is rejected.
std::optional<uint16_t> ParseType(const std::string& text) {
  static const std::map<std::string, uint16_t> kTypes = {
      {"floppy", kVolumeFloppy}, {"hd", kVolumeHardDisk}, {"network", kVolumeNetwork},
      {"cd", kVolumeCdDvd},      {"ram", kVolumeRamDisk}, {"ftp", kVolumeFtp},
      {"other", kVolumeOther}};
  auto it = kTypes.find(text);
  if (it == kTypes.end()) return std::nullopt;
  return it->second;
}

// Dashes are dropped anywhere, then 1 to 8 hex digits are read. "1A2B-3C4D" gives 0x1A2B3C4D and
// "ff" gives 0xFF.
std::optional<uint32_t> ParseSerial(std::string text) {
  std::string hex;
  for (char c : text)
    if (c != '-') hex += c;
  if (hex.empty() || hex.size() > 8 ||
      hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  return uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
}

uint64_t NowFileTime() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  // Splits the nanoseconds since the epoch into whole seconds and the remainder for FileTimeOf.
  return qv::FileTimeOf(ns / 1000000000, ns % 1000000000);
}

// The account name from the password database, otherwise $USER, otherwise empty.
std::string UserName() {
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr)
    return pw->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return {};
}

std::string HostName() {
  char host[256] = {};
  // One byte short of the buffer, so the zeroed last byte still terminates the name if gethostname
  // truncates it.
  if (gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

// The password from --password-file, QV_PASSWORD or the terminal.
CQuorvaneDoc::PasswordPrompt PasswordSource(const Args& args, bool* failed) {
  std::optional<std::string> given;
  if (args.Has("--password-file")) {
    // Only the first line is used. A read failure sets *failed, and the caller stops before the
    // prompt is used.
    std::ifstream in(args.Value("--password-file"));
    std::string line;
    if (!in || !std::getline(in, line)) {
      PrintError("cannot read the password file " + args.Value("--password-file"));
      *failed = true;
    }
    // A trailing CR is removed so that a file with CRLF line ends gives the same password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    given = line;
  } else if (const char* env = std::getenv("QV_PASSWORD")) {
    given = env;
  }
  // The lambda holds its own copy of the password. A given password is tried once in the ANSI code
  // page; without one, the terminal is asked.
  return [given](const CQuorvaneDoc::PasswordValidator& validate) {
    if (given) return validate(qv::Utf8ToAnsi(*given));
    return qv::PromptPasswordOnTerminal(
        validate, "qvscan",
        "the catalogue is protected by a password; give --password-file or QV_PASSWORD");
  };
}

// lstat does not follow links, so a dangling link counts as existing and is not created over.
bool FileExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Opens CATALOGUE for changing; creates an empty one when `create` and it does not exist.
bool OpenForChange(const Args& args, bool create, qv::CCatalogueEditor* editor) {
  const std::string& path = args.positionals[0];
  // A new catalogue is created in memory without asking for a password. It reaches disk only when
  // the caller saves it.
  if (create && !FileExists(path)) {
    editor->Create(NowFileTime());
    return true;
  }
  bool failed = false;
  auto prompt = PasswordSource(args, &failed);
  if (failed) return false;
  std::string error;
  if (!editor->Open(path, prompt, &error)) {
    PrintError(path + ": " + error);
    return false;
  }
  return true;
}

// Held from before the catalogue is read until its new bytes are in place.
bool Lock(const std::string& catalogue, qv::CCatalogueLock* lock) {
  std::string error;
  if (lock->Acquire(catalogue, &error)) return true;
  PrintError(error);
  return false;
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (qv::ReplaceFileAtomically(path, bytes, &error)) return true;
  PrintError(path + ": cannot write the catalogue (" + error + "); the old one is unchanged");
  return false;
}

// A whole number from `low` to `high` written in digits only.
std::optional<unsigned> ParseCount(const std::string& text, unsigned low, unsigned high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const unsigned long value = std::stoul(text);
  if (value < low || value > high) return std::nullopt;
  return unsigned(value);
}

// The walk's options; nullopt after a usage error was printed.
std::optional<qv::ScanOptions> ScanOptionsOf(const CommandSpec& command, const Args& args) {
  qv::ScanOptions options;
  // Every --exclude given is kept, in order.
  options.excludes = args.Values("--exclude");
  options.crossDevices = args.Has("--cross-devices");
  options.archives = !args.Has("--no-archives");
  if (args.Has("--archive-depth")) {
    const auto depth = ParseCount(args.Value("--archive-depth"), 1, 99);
    if (!depth) {
      UsageError(command, "--archive-depth takes a number from 1 to 99");
      return std::nullopt;
    }
    options.archiveLimits.depth = int(*depth);
  }
  // --store "" is accepted and gives empty masks, so no contents are stored.
  if (args.Has("--store")) options.storeMasks = args.Value("--store");
  if (args.Has("--store-max")) {
    const std::string max = args.Value("--store-max");
    // Stored contents are read whole into memory; 64 MB is far above any note file.
    if (max.empty() || max.size() > 8 || max.find_first_not_of("0123456789") != std::string::npos ||
        std::stoull(max) > (64u << 20)) {
      UsageError(command, "--store-max takes a number of bytes up to 67108864");
      return std::nullopt;
    }
    options.storeMax = std::stoull(max);
  }
  return options;
}

// The folder of the running program.
std::string ProgramFolder() {
  char self[PATH_MAX];
  // readlink does not terminate its result, so the length it returns is used. On failure the
  // current folder is used.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  const std::string path(self, size_t(n));
  // Everything before the last '/', i.e. the folder holding the program.
  return path.substr(0, path.find_last_of('/'));
}

// The plug-in workers' settings; `wanted` is false with --no-descriptions. Nullopt
// after a usage error was printed.
std::optional<qv::DescriberOptions> DescriberOptionsOf(const CommandSpec& command,
                                                       const Args& args) {
  qv::DescriberOptions options;
  if (args.Has("--filters")) {
    options.pluginDir = args.Value("--filters");
  } else {
    // Installed, the plug-ins sit beside the program; in the build tree, in ../plugins.
    options.pluginDir = ProgramFolder();
    const auto beside = qv::ListPlugins(options.pluginDir);
    // The build-tree folder is used when the program's own folder cannot be listed or holds no
    // plug-ins.
    if (!beside || beside->empty()) options.pluginDir += "/../plugins";
  }
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  // One job per online processor, or one when the count is unavailable.
  options.jobs = processors > 0 ? unsigned(processors) : 1;
  if (args.Has("--jobs")) {
    const auto jobs = ParseCount(args.Value("--jobs"), 1, 256);
    if (!jobs) return UsageError(command, "--jobs takes a number from 1 to 256"), std::nullopt;
    options.jobs = *jobs;
  }
  if (args.Has("--thumb-size")) {
    const std::string text = args.Value("--thumb-size");
    const size_t x = text.find('x');
    const auto width = ParseCount(text.substr(0, x), 16, 1024);
    // "WxH" gives two sizes, and a single number N gives N x N. For example, "200x150" gives 200
    // by 150 and "64" gives 64 by 64. Each side must be from 16 to 1024.
    const auto height = x == std::string::npos ? width : ParseCount(text.substr(x + 1), 16, 1024);
    if (!width || !height)
      return UsageError(command, "--thumb-size takes WIDTHxHEIGHT, 16 to 1024 each"), std::nullopt;
    options.thumbnailSize = {*width, *height};
  }
  if (args.Has("--filter-timeout")) {
    const auto seconds = ParseCount(args.Value("--filter-timeout"), 1, 3600);
    if (!seconds)
      return UsageError(command, "--filter-timeout takes seconds from 1 to 3600"), std::nullopt;
    // Seconds become milliseconds: 30 gives 30000.
    options.limits.timeoutMs = int(*seconds * 1000);
  }
  return options;
}

// Everything one scan produces. The describer is owned here, while the scanner keeps only a raw
// pointer to it.
struct ScanRun {
  qv::CScanner scanner;
  qv::VolumeFacts facts;
  double seconds = 0;
  std::unique_ptr<qv::CDescriber> describer;
};

// Starts the plug-in workers unless --no-descriptions; without plug-ins the scan goes
// on without descriptions (warned).
void StartDescriber(const qv::DescriberOptions& options, const Args& args, ScanRun& run) {
  // The describer options were still checked even when descriptions are off, so bad values are
  // usage errors either way.
  if (args.Has("--no-descriptions")) return;
  auto describer = std::make_unique<qv::CDescriber>(options);
  std::string error, warning;
  // If the plug-in workers cannot start, the scan still runs without descriptions and the problem
  // is only warned about.
  if (!describer->Open(&error, &warning)) {
    PrintError("warning: " + error + "; files are catalogued without descriptions");
    return;
  }
  if (!warning.empty()) PrintError("warning: " + warning + "; only pictures are described");
  run.describer = std::move(describer);
  // The scanner uses the describer only after this is set. StartDescriber must therefore run
  // before RunScan.
  run.scanner.SetDescriber(run.describer.get());
}

// Scans `source` into `writer`, with the progress line and skipped entries on stderr.
bool RunScan(const Args& args, const std::string& source, qv::CVolumeWriter& writer, ScanRun& run) {
  // The progress line is sized against the source's used bytes. With --quiet it prints nothing.
  qv::CProgressLine progress(stderr, args.Has("--quiet"), run.facts.UsedBytes());
  run.scanner.SetProgress([&](const qv::ScanCounts& counts, const std::string& path) {
    progress.Update(counts, path);
  });
  run.scanner.SetSkipReport([&](const qv::SkippedEntry& skipped) {
    // Each report first clears the progress line so the message is not mixed into it.
    progress.Clear();
    PrintError("skipped " + skipped.path + ": " + skipped.reason);
  });
  run.scanner.SetWarningReport([&](const qv::SkippedEntry& warning) {
    progress.Clear();
    PrintError("warning: " + warning.path + ": " + warning.reason);
  });
  if (run.describer)
    run.describer->SetFailureReport([&](const qv::DescribeFailure& failure) {
      progress.Clear();
      PrintError("warning: " + qv::PrintableName(failure.path) + ": " + failure.plugin + ": " +
                 failure.reason);
    });
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  const bool ok = run.scanner.Scan(source, writer, &error);
  progress.Clear();
  // The duration is measured and recorded whether or not the scan succeeded.
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) PrintError(error);
  // Rounded to whole seconds: 12.5 s is stored as 13.
  writer.Record().m_scanSeconds = uint32_t(run.seconds + 0.5);
  return ok;
}

// Described() is indexed like Plugins(). For example, the line reads "12 by A, 3 by B, 5
// thumbnails", or "none".
void PrintDescriptions(const qv::CDescriber& describer) {
  std::string line;
  for (size_t i = 0; i < describer.Plugins().size(); ++i)
    if (describer.Described()[i] != 0)
      line += (line.empty() ? "" : ", ") + std::to_string(describer.Described()[i]) + " by " +
              describer.PluginName(int(i));
  if (describer.Thumbnails() != 0)
    line += (line.empty() ? "" : ", ") + std::to_string(describer.Thumbnails()) + " thumbnails";
  std::printf("  descriptions: %s\n", line.empty() ? "none" : line.c_str());
  if (describer.Declined() != 0)
    std::printf("  %" PRIu64 " files their plug-in could not describe\n", describer.Declined());
  if (!describer.Failures().empty()) {
    std::printf("  %zu files without descriptions because their plug-in failed:\n",
                describer.Failures().size());
    for (const auto& f : describer.Failures())
      std::printf("    %s: %s: %s\n", qv::PrintableName(f.path).c_str(), f.plugin.c_str(),
                  f.reason.c_str());
  }
  // Plug-ins that failed to load are listed together with their error.
  for (const auto& plugin : describer.Plugins())
    if (!plugin.loaded)
      std::printf("  plug-in %s not used: %s\n", plugin.file.c_str(), plugin.error.c_str());
}

void PrintSummary(const Args& args, const ScanRun& run, const std::string& what) {
  const qv::ScanCounts& c = run.scanner.Counts();
  std::printf("%s\n", what.c_str());
  std::printf("  %" PRIu64 " folders, %" PRIu64 " files, %s\n", c.folders, c.files,
              qv::AnsiToUtf8(qv::FormatSize(c.bytes)).c_str());
  // The archive line appears only when any archive was met, read or not.
  if (c.archives != 0 || c.plainArchives != 0)
    std::printf("  %" PRIu64 " archives with %" PRIu64 " members; %" PRIu64
                " archives could not be read and are plain files\n",
                c.archives, c.archiveMembers, c.plainArchives);
  if (c.stored != 0) std::printf("  %" PRIu64 " files with stored contents\n", c.stored);
  const auto& names = run.scanner.Names();
  // Names are converted to the code page. With --verbose every original name is shown beside its
  // stored form.
  if (names.ChangedCount() != 0) {
    std::printf("  %" PRIu64 " names changed to fit the code page%s\n", names.ChangedCount(),
                args.Has("--verbose") ? ":" : " (--verbose lists them)");
    if (args.Has("--verbose"))
      for (const auto& change : names.Changes())
        std::printf("    %s -> %s\n", change.original.c_str(), qv::AnsiToUtf8(change.ansi).c_str());
  }
  if (run.describer) PrintDescriptions(*run.describer);
  if (c.skipped != 0) {
    std::printf("  %" PRIu64 " entries skipped:\n", c.skipped);
    for (const auto& s : run.scanner.Skipped())
      std::printf("    %s: %s\n", s.path.c_str(), s.reason.c_str());
  }
  std::printf("  time %.1f s\n", run.seconds);
}

int Add(const Args& args) {
  const std::string& catalogue = args.positionals[0];
  const std::string& source = args.positionals[1];
  std::optional<uint16_t> type;
  std::optional<uint32_t> serial;
  // The type and serial are checked before anything touches the disk, so a mistake is a usage
  // error.
  if (args.Has("--type") && !(type = ParseType(args.Value("--type"))))
    return UsageError(kAdd, "unknown volume type " + args.Value("--type"));
  if (args.Has("--serial") && !(serial = ParseSerial(args.Value("--serial"))))
    return UsageError(kAdd, "a serial number is 8 hex digits, not " + args.Value("--serial"));

  const auto options = ScanOptionsOf(kAdd, args);
  const auto describerOptions = DescriberOptionsOf(kAdd, args);
  // A usage error has already been printed by the function that found it.
  if (!options || !describerOptions) return kExitUsage;
  ScanRun run{qv::CScanner(*options), {}, 0, nullptr};
  std::string error;
  // The source's facts are read before the lock is taken, so a missing source fails without
  // locking the catalogue.
  if (!qv::ReadVolumeFacts(source, &run.facts, &error)) return PrintError(error), kExitFailure;
  qv::CCatalogueLock lock;
  if (!Lock(catalogue, &lock)) return kExitFailure;
  qv::CCatalogueEditor editor;
  // The lock is taken before the catalogue is opened, and `lock` lives until Add returns, after
  // the save.
  if (!OpenForChange(args, true, &editor)) return kExitFailure;

  qv::VolumeSpec volumeSpec;
  CVolumeRecord& r = volumeSpec.record;
  // Each explicit option wins; otherwise the value read from the source's facts is used.
  r.m_name = qv::CNameConverter::ToAnsi(args.Has("--name") ? args.Value("--name") : run.facts.name);
  r.m_type = type.value_or(run.facts.type);
  r.m_sourceLabel =
      qv::CNameConverter::ToAnsi(args.Has("--label") ? args.Value("--label") : run.facts.label);
  r.m_serialNumber = serial.value_or(run.facts.serial);
  r.m_fileSystem = run.facts.fileSystem;
  r.m_capacity = run.facts.capacity;
  r.m_freeSpace = run.facts.freeBytes;
  r.m_addedTime = NowFileTime();
  r.m_createdBy = qv::CNameConverter::ToAnsi(UserName());
  r.m_createdOn = qv::CNameConverter::ToAnsi(HostName());
  char real[PATH_MAX];
  // The stored path is absolute when realpath resolves it, otherwise it is SOURCE as given.
  r.m_sourcePath = qv::CNameConverter::ToAnsi(realpath(source.c_str(), real) ? real : source);
  if (args.Has("--comment")) volumeSpec.comments = {qv::Utf8ToAnsi(args.Value("--comment"))};
  qv::CVolumeWriter writer(volumeSpec);
  // The describer is started only after the catalogue is open and the volume record is complete,
  // just before the scan.
  StartDescriber(*describerOptions, args, run);
  if (!RunScan(args, source, writer, run)) return kExitFailure;

  // The editor supplies the offset where the new volume starts, and the writer lays the volume out
  // from there.
  auto bytes = editor.BuildWithAdded([&](uint32_t start) { return writer.Build(start); }, &error);
  if (!bytes) return PrintError(error), kExitFailure;
  if (!Save(catalogue, *bytes)) return kExitFailure;
  PrintSummary(args, run,
               "Volume \"" + qv::AnsiToUtf8(r.m_name) + "\" added to " + catalogue + " as #" +
                   std::to_string(editor.VolumeCount()));
  return kExitOk;
}

int Update(const Args& args) {
  const std::string& catalogue = args.positionals[0];
  const std::string& source = args.positionals[2];
  const auto options = ScanOptionsOf(kUpdate, args);
  const auto describerOptions = DescriberOptionsOf(kUpdate, args);
  if (!options || !describerOptions) return kExitUsage;
  qv::CCatalogueLock lock;
  if (!Lock(catalogue, &lock)) return kExitFailure;
  qv::CCatalogueEditor editor;
  if (!OpenForChange(args, false, &editor)) return kExitFailure;
  std::string error;
  // VOLUME is resolved before any scanning, so an unknown name fails quickly.
  const auto slot = editor.FindVolume(args.positionals[1], &error);
  if (!slot) return PrintError(error), kExitFailure;
  ScanRun run{qv::CScanner(*options), {}, 0, nullptr};
  if (!qv::ReadVolumeFacts(source, &run.facts, &error)) return PrintError(error), kExitFailure;

  CQuorvaneDoc& doc = *editor.Document();
  qv::KeptEntries kept;
  // The old volume's entries are read so that entries whose path is unchanged keep their comments,
  // ratings and category references.
  if (!qv::ReadKeptEntries(doc, *slot, &kept))
    return PrintError("the volume cannot be read; the catalogue is left as it is"), kExitFailure;
  const CVolumeRecord& old = editor.Volume(*slot);
  qv::VolumeSpec volumeSpec;
  CVolumeRecord& r = volumeSpec.record;
  // Name, type and additional source paths come from the old record. Label, serial, sizes, time,
  // user, host and path come from the new scan.
  r.m_name = old.m_name;
  r.m_type = old.m_type;
  r.m_sourcePaths = old.m_sourcePaths;
  r.m_sourceLabel = qv::CNameConverter::ToAnsi(run.facts.label);
  r.m_serialNumber = run.facts.serial;
  r.m_fileSystem = run.facts.fileSystem;
  r.m_capacity = run.facts.capacity;
  r.m_freeSpace = run.facts.freeBytes;
  r.m_addedTime = NowFileTime();
  r.m_createdBy = qv::CNameConverter::ToAnsi(UserName());
  r.m_createdOn = qv::CNameConverter::ToAnsi(HostName());
  char real[PATH_MAX];
  r.m_sourcePath = qv::CNameConverter::ToAnsi(realpath(source.c_str(), real) ? real : source);
  // The old volume comment is copied into the new volume when it is not empty.
  if (old.HasComments()) {
    const std::string comment = qv::VolumeComment(*doc.File(), old);
    if (!comment.empty()) volumeSpec.comments = {comment};
  }
  qv::CVolumeWriter writer(volumeSpec);
  run.scanner.SetKeptEntries(&kept);
  // New offsets are recorded during the scan so that the remap below can find where each kept
  // entry now lives.
  run.scanner.RecordOffsets(true);
  StartDescriber(*describerOptions, args, run);
  if (!RunScan(args, source, writer, run)) return kExitFailure;

  // Each category reference is looked up by its catalogue path among the new file or folder
  // offsets. A miss returns nullopt, and the editor drops that reference and counts it.
  qv::CategoryRemap remap{[&](uint32_t flags, const std::string& path,
                              const std::string& name) -> std::optional<uint32_t> {
    const auto& offsets =
        (flags & kCategoryRefFile) ? run.scanner.FileOffsets() : run.scanner.FolderOffsets();
    auto it = offsets.find(qv::CataloguePath(path, name));
    if (it == offsets.end()) return std::nullopt;
    return it->second;
  }};
  auto bytes = editor.BuildWithReplaced(
      *slot, [&](uint32_t start) { return writer.Build(start); }, remap, &error);
  if (!bytes) return PrintError(error), kExitFailure;
  if (!Save(catalogue, *bytes)) return kExitFailure;
  std::string what = "Volume \"" + qv::AnsiToUtf8(r.m_name) + "\" (#" + std::to_string(*slot) +
                     ") of " + catalogue + " updated";
  if (editor.DroppedReferences() != 0)
    what += "; " + std::to_string(editor.DroppedReferences()) +
            " category references to entries that are gone were dropped";
  PrintSummary(args, run, what);
  return kExitOk;
}

int Remove(const Args& args) {
  const std::string& catalogue = args.positionals[0];
  qv::CCatalogueLock lock;
  if (!Lock(catalogue, &lock)) return kExitFailure;
  qv::CCatalogueEditor editor;
  if (!OpenForChange(args, false, &editor)) return kExitFailure;
  std::string error;
  const auto slot = editor.FindVolume(args.positionals[1], &error);
  if (!slot) return PrintError(error), kExitFailure;
  // The name is read before the volume is removed so that it can be reported afterwards.
  const std::string name = qv::AnsiToUtf8(editor.Volume(*slot).m_name);
  auto bytes = editor.BuildWithRemoved(*slot, &error);
  if (!bytes) return PrintError(error), kExitFailure;
  if (!Save(catalogue, *bytes)) return kExitFailure;
  // --quiet suppresses the confirmation; errors still go to stderr.
  if (!args.Has("--quiet")) {
    std::printf("Volume \"%s\" (#%u) removed from %s\n", name.c_str(), *slot, catalogue.c_str());
    if (editor.DroppedReferences() != 0)
      std::printf("  %u category references to it were dropped\n", editor.DroppedReferences());
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Static so that the message sink outlives everything that may report through it.
  static qv::CConsoleMessages console;
  qv::SetMessages(&console);
  if (argc < 2) return PrintUsage(stderr), kExitUsage;
  const std::string name = argv[1];
  if (name == "--help" || name == "-h") return PrintUsage(stdout), kExitOk;
  const CommandSpec* command = nullptr;
  for (const CommandSpec* c : kCommands)
    if (name == c->name) command = c;
  if (command == nullptr) {
    PrintError("unknown command " + name);
    PrintUsage(stderr);
    return kExitUsage;
  }
  Args args;
  std::string error;
  // argv+2 skips the program and the command name.
  if (!Parse(*command, argc - 2, argv + 2, &args, &error)) return UsageError(*command, error);
  if (args.Has("--help")) {
    std::printf("Usage: qvscan %s\n\n%s", command->synopsis, command->help);
    return kExitOk;
  }
  // Installed after the arguments are accepted and before any command may write a temporary file.
  qv::RemoveTemporaryFileOnSignals();
  int status = kExitFailure;
  if (command == &kAdd) status = Add(args);
  if (command == &kUpdate) status = Update(args);
  if (command == &kRemove) status = Remove(args);
  // If stdout cannot be flushed, the summary may be lost, for example on a full disk, so a success
  // is turned into a failure.
  if (std::fflush(stdout) != 0 && status == kExitOk) return kExitFailure;
  return status;
}

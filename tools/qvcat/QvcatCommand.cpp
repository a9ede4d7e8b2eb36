/*
 * Shared machinery for qvcat commands: a registry filled by static Registrar objects, parsing of a
 * command's arguments into options and positionals, opening a catalogue with a password, and
 * writing rows, errors and exported text. main finds a command with CommandTable::Find and parses
 * its arguments with ParseCommandArgs. The command's run then uses OpenCatalogue, ParseVolumeSlots
 * and the output helpers. File output follows the sequence OpenOutput, writes on a
 * CBufferedWriter, then CloseOutput, and WriteOutput does all three for one finished text.
 */
#include "tools/qvcat/QvcatCommand.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "catalogue/CQuorvaneDoc.h"
#include "platform/BufferedWriter.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/TerminalPassword.h"
#include "resources/viewer/ViewerStrings.h"

namespace qvcat {
namespace {

// A function-local static is constructed on first use, so Registrar objects in other files can
// register during static initialization whatever order those files are initialized in.
std::vector<const Command*>& Table() {
  static std::vector<const Command*> table;
  return table;
}

}  // namespace

std::string ParsedArgs::Value(const std::string& name, const std::string& fallback) const {
  auto range = options.equal_range(name);
  if (range.first == range.second) return fallback;
  // A multimap keeps equal keys in insertion order, so the last occurrence on the command line
  // wins.
  return std::prev(range.second)->second;
}

std::vector<std::string> ParsedArgs::Values(const std::string& name) const {
  std::vector<std::string> values;
  for (auto [it, end] = options.equal_range(name); it != end; ++it) values.push_back(it->second);
  return values;
}

void CommandTable::Register(const Command* command) { Table().push_back(command); }

// A linear search in registration order; if two commands share a name, the first registered is
// found.
const Command* CommandTable::Find(const std::string& name) {
  for (const Command* c : Table())
    if (name == c->name) return c;
  return nullptr;
}

// Sorts a copy by strcmp, leaving the registry in registration order.
std::vector<const Command*> CommandTable::All() {
  std::vector<const Command*> all = Table();
  std::sort(all.begin(), all.end(),
            [](const Command* a, const Command* b) { return std::strcmp(a->name, b->name) < 0; });
  return all;
}

bool ParseCommandArgs(const Command& command, const std::vector<std::string>& args, ParsedArgs* out,
                      std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Words that are not options are "--help", anything shorter than two characters such as "-",
    // anything not starting with '-', and "--". After "--", every remaining word is a positional
    // even if it starts with '-'.
    if (arg == "--help" || arg.size() < 2 || arg[0] != '-' || arg == "--") {
      if (arg == "--help")
        out->options.emplace("--help", "");
      else if (arg != "--")
        out->positionals.push_back(arg);
      else
        for (++i; i < args.size(); ++i) out->positionals.push_back(args[i]);
      continue;
    }
    std::string name = arg;
    std::string value;
    bool inlineValue = false;
    // Only a word starting with "--" is split at '='; "-o=x" keeps its whole text as the name, so
    // it is unknown unless an option has exactly that name.
    if (size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    auto option = std::find_if(command.options.begin(), command.options.end(),
                               [&](const OptionSpec& s) { return name == s.name; });
    if (option == command.options.end()) {
      *error = "unknown option " + name;
      return false;
    }
    // A second use of a non-repeatable option fails whether or not the values differ.
    if (!option->repeatable && out->Has(name)) {
      *error = "option " + name + " given twice";
      return false;
    }
    // The next word is taken as the value even if it starts with '-'; for example, "-o --json"
    // makes "--json" the file name.
    if (option->takesValue && !inlineValue) {
      if (i + 1 >= args.size()) {
        *error = "option " + name + " needs a value";
        return false;
      }
      value = args[++i];
    } else if (!option->takesValue && inlineValue) {
      *error = "option " + name + " takes no value";
      return false;
    }
    out->options.emplace(name, value);
  }
  // With --help the positional count is not checked, so help works without a catalogue.
  if (out->Has("--help")) return true;
  // The first positional is the catalogue, and only the rest count against minArgs and maxArgs.
  // For example, "cat.qvd a b" gives extra 2.
  const int extra = static_cast<int>(out->positionals.size()) - 1;
  if (extra < 0) {
    *error = "no catalogue given";
    return false;
  }
  if (extra < command.minArgs || extra > command.maxArgs) {
    *error = "wrong number of arguments";
    return false;
  }
  return true;
}

void PrintCommandHelp(const Command& command, FILE* out) {
  std::fprintf(out, "Usage: qvcat [--password TEXT] [--utf8] %s\n", command.synopsis);
  if (command.help != nullptr && *command.help != '\0') std::fprintf(out, "\n%s", command.help);
}

int UsageError(const Command& command, const std::string& error) {
  PrintError(error);
  std::fprintf(stderr, "Usage: qvcat [--password TEXT] [--utf8] %s\n", command.synopsis);
  return kExitUsage;
}

bool OpenCatalogue(const GlobalOptions& global, const std::string& path, CQuorvaneDoc& doc) {
  std::string given;
  // The sources are tried in order: --password, then QV_PASSWORD, and a terminal prompt only when
  // neither is given.
  bool haveGiven = global.hasPassword;
  if (haveGiven) {
    given = global.password;
  } else if (const char* env = std::getenv("QV_PASSWORD"); env != nullptr) {
    given = env;
    haveGiven = true;
  }
  // The callback refers to these locals by reference, so it is only usable while this function
  // runs.
  doc.SetPasswordPrompt([&](const CQuorvaneDoc::PasswordValidator& validate) {
    // The password is typed as UTF-8 but validated in the catalogue's ANSI form.
    if (haveGiven) return validate(qv::Utf8ToAnsi(given));
    return qv::PromptPasswordOnTerminal(
        validate, "qvcat", "the catalogue is protected by a password; give --password or QV_PASSWORD");
  });
  const bool ok = doc.OnOpenDocument(path);
  // Overwrites only this local copy after opening; global.password and the environment keep
  // theirs.
  std::fill(given.begin(), given.end(), '\0');
  return ok;
}

void PrintRow(const std::vector<std::string>& ansiCells, FILE* out) {
  size_t n = ansiCells.size();
  while (n > 1 && ansiCells[n - 1].empty()) --n;
  std::string line;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) line += '\t';
    line += qv::AnsiToUtf8(ansiCells[i]);
  }
  line += '\n';
  std::fputs(line.c_str(), out);
}

bool ParseVolumeSlots(const ParsedArgs& args, uint32_t count, std::vector<uint32_t>* slots,
                      std::string* bad) {
  slots->clear();
  for (const std::string& v : args.Values("--volume")) {
    uint64_t slot = 0;
    // At most ten digits, so the uint64_t accumulator cannot overflow. Anything past the uint32_t
    // range fails slot >= count, for example "4294967299". An empty text is rejected, and "007"
    // names slot 7.
    bool digits = !v.empty() && v.size() <= 10;
    for (char c : v) {
      digits = digits && c >= '0' && c <= '9';
      // Non-digit characters are still folded in, but the result is discarded because digits is
      // then false.
      slot = slot * 10 + uint64_t(c - '0');
    }
    if (!digits || slot >= count) {
      *bad = v;
      return false;
    }
    slots->push_back(uint32_t(slot));
  }
  return true;
}

void PrintError(const std::string& utf8Text) {
  std::fprintf(stderr, "qvcat: %s\n", utf8Text.c_str());
}

// "Chyba při vytváření cílového souboru!"
constexpr uint32_t kMsgTargetCreateError = 288;

namespace {

void ShowCreateError() {
  qv::ShowMessageText(kMsgTargetCreateError, qv::Str(kMsgTargetCreateError), qv::MsgButtons::Ok,
                      qv::MsgIcon::Error);
}

}  // namespace

bool OpenOutput(const GlobalOptions& global, const ParsedArgs& args, qv::CBufferedWriter& out) {
  // Standard output is always UTF-8; --utf8 only decides the encoding of a file named by -o.
  if (!args.Has("-o")) {
    out.Attach(stdout);
    out.SetUtf8(true);
    return true;
  }
  out.SetUtf8(global.utf8);
  // A file that cannot be created shows the viewer's message 288 with an error icon before
  // returning false.
  if (out.Create(args.Value("-o"))) return true;
  ShowCreateError();
  return false;
}

bool CloseOutput(const ParsedArgs& args, qv::CBufferedWriter& out) {
  const bool ok = out.Close();
  // The message is shown only for a file; a failed write to standard output just returns false.
  if (!ok && args.Has("-o")) ShowCreateError();
  return ok;
}

bool WriteOutput(const GlobalOptions& global, const ParsedArgs& args, const std::string& ansi) {
  qv::CBufferedWriter out;
  if (!OpenOutput(global, args, out)) return false;
  out.Write(ansi);
  return CloseOutput(args, out);
}

}  // namespace qvcat

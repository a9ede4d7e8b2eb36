// The command table of qvcat and what every command shares: argument parsing, the
// catalogue opener with its password sources, terminal output.
//
// A command is one Cmd<Name>.cpp that defines a Command and registers it with
// QVCAT_REGISTER(command). main() parses the global options, finds the command and
// calls its Run with the rest of the arguments.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CQuorvaneDoc;

namespace qv {
class CBufferedWriter;
}

namespace qvcat {

enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

struct GlobalOptions {
  bool hasPassword = false;
  std::string password;  // as typed (UTF-8)
  bool utf8 = false;     // texts of written files in UTF-8 instead of ANSI
  bool json = false;     // one JSON document on standard output (JsonOutput.h)
};

// An option of a command: "--name" with or without a value; `repeatable` options
// may stand more than once.
struct OptionSpec {
  const char* name;
  bool takesValue;
  bool repeatable = false;
};

struct ParsedArgs {
  std::multimap<std::string, std::string> options;
  std::vector<std::string> positionals;
  bool Has(const std::string& name) const { return options.count(name) > 0; }
  // The last value of `name`, or `fallback`.
  std::string Value(const std::string& name, const std::string& fallback = {}) const;
  std::vector<std::string> Values(const std::string& name) const;
};

struct Command {
  const char* name;
  const char* synopsis;  // one line: "info [--volume N]..."
  const char* help;      // further lines shown by "COMMAND --help"
  std::vector<OptionSpec> options;
  // Positionals after the catalogue: minimum and maximum count.
  int minArgs = 0;
  int maxArgs = 0;
  int (*run)(const GlobalOptions& global, const ParsedArgs& args);
};

class CommandTable {
 public:
  static void Register(const Command* command);
  static const Command* Find(const std::string& name);
  // Sorted by name.
  static std::vector<const Command*> All();
};

struct Registrar {
  explicit Registrar(const Command* command) { CommandTable::Register(command); }
};
#define QVCAT_REGISTER(command) static ::qvcat::Registrar qvcat_registrar_##command(&command)

// Parses the arguments after the command name: options of `command` (and "--help"),
// positionals; the first positional is the catalogue. False with `error` set on a
// usage error.
bool ParseCommandArgs(const Command& command, const std::vector<std::string>& args, ParsedArgs* out,
                      std::string* error);
// The slots named by the "--volume" options, each below `count` (none given: empty).
// False with `bad` set to the first text that names no volume.
bool ParseVolumeSlots(const ParsedArgs& args, uint32_t count, std::vector<uint32_t>* slots,
                      std::string* bad);
// "qvcat: <error>" and the command's synopsis on stderr; returns kExitUsage.
int UsageError(const Command& command, const std::string& error);
void PrintCommandHelp(const Command& command, FILE* out);

// Opens the catalogue with the password from --password, QV_PASSWORD or a prompt
// without echo on the terminal. Messages of a failed open are already on stderr.
bool OpenCatalogue(const GlobalOptions& global, const std::string& path, CQuorvaneDoc& doc);

// Terminal output: ANSI cells converted to UTF-8, TAB-separated, trailing empty
// cells left out, one line each.
void PrintRow(const std::vector<std::string>& ansiCells, FILE* out = stdout);
// An error of qvcat itself (UTF-8) on stderr: "qvcat: <text>".
void PrintError(const std::string& utf8Text);

// An exported list (ANSI text): to the file of option -o with the viewer's bytes (UTF-8
// with --utf8), else to standard output in UTF-8. A file that cannot be written shows
// the export's "cannot create" message; false then.
bool WriteOutput(const GlobalOptions& global, const ParsedArgs& args, const std::string& ansi);
// The same written as it is made: OpenOutput sets `out` up for the file of -o or
// standard output (false, with the message, when the file cannot be created);
// CloseOutput flushes it (the message and false when a write failed).
bool OpenOutput(const GlobalOptions& global, const ParsedArgs& args, qv::CBufferedWriter& out);
bool CloseOutput(const ParsedArgs& args, qv::CBufferedWriter& out);

}  // namespace qvcat

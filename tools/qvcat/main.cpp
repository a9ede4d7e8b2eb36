// qvcat [--password TEXT] [--utf8] COMMAND CATALOGUE [ARGS]
// Exit status: 0 success, 1 failure (the message on stderr), 2 usage error.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/OutOfMemory.h"
#include "platform/Messages.h"
#include "tools/qvcat/JsonOutput.h"
#include "tools/qvcat/QvcatCommand.h"

namespace {

// The console sink that also remembers whether an error message was shown: a command
// that showed one exits 1 whatever it returned.
class CExitStatusMessages : public qv::CConsoleMessages {
 public:
  // Every message with an error icon sets the flag, and the message is still shown as usual.
  qv::MsgAnswer Show(const qv::Message& message) override {
    if (message.icon == qv::MsgIcon::Error) m_errors = true;
    return CConsoleMessages::Show(message);
  }
  bool ErrorShown() const { return m_errors; }

 private:
  std::atomic<bool> m_errors{false};
};

void PrintUsage(FILE* out) {
  std::fputs(
      "Usage: qvcat [--password TEXT] [--utf8] COMMAND CATALOGUE [ARGS]\n"
      "\n"
      "Reads Quorvane catalogues (.qvd files and self-viewing copies).\n"
      "\n"
      "Global options:\n"
      "  --password TEXT  the catalogue's password (else QV_PASSWORD, else a prompt)\n"
      "  --utf8           write the texts of output files in UTF-8 instead of ANSI\n"
      "  --json           one JSON document (volumes, ls, tree, desc, info, stats, search)\n"
      "  --help           this text; COMMAND --help describes one command\n"
      "\n"
      "Commands:\n",
      out);
  for (const qvcat::Command* c : qvcat::CommandTable::All())
    std::fprintf(out, "  %s\n", c->synopsis);
  std::fputs("\nExit status: 0 success, 1 failure, 2 usage error.\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  // Static, so the sink handed to SetMessages stays alive until the program ends.
  static CExitStatusMessages console;
  qv::SetMessages(&console);

  qvcat::GlobalOptions global;
  int i = 1;
  // Global options are recognized only before the command name; the first word that is not one
  // ends the loop and is taken as the command.
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return qvcat::kExitOk;
    } else if (arg == "--utf8") {
      global.utf8 = true;
    } else if (arg == "--json") {
      global.json = true;
    } else if (arg == "--password" && i + 1 < argc) {
      global.hasPassword = true;
      global.password = argv[++i];
    } else if (arg.rfind("--password=", 0) == 0) {
      global.hasPassword = true;
      global.password = arg.substr(std::strlen("--password="));
    } else if (arg.size() > 1 && arg[0] == '-') {
      qvcat::PrintError("unknown option " + arg);
      PrintUsage(stderr);
      return qvcat::kExitUsage;
    } else {
      break;
    }
  }
  if (i >= argc) {
    PrintUsage(stderr);
    return qvcat::kExitUsage;
  }
  const qvcat::Command* command = qvcat::CommandTable::Find(argv[i]);
  if (command == nullptr) {
    qvcat::PrintError(std::string("unknown command ") + argv[i]);
    PrintUsage(stderr);
    return qvcat::kExitUsage;
  }
  // Everything after the command name, the catalogue included, goes to the command's own parser.
  std::vector<std::string> rest(argv + i + 1, argv + argc);
  qvcat::ParsedArgs args;
  std::string error;
  if (!qvcat::ParseCommandArgs(*command, rest, &args, &error))
    return qvcat::UsageError(*command, error);
  if (args.Has("--help")) {
    qvcat::PrintCommandHelp(*command, stdout);
    return qvcat::kExitOk;
  }
  // With --json the command must have a JSON form; otherwise this is a usage error, not a fallback
  // to text output.
  qvcat::JsonRun json = global.json ? qvcat::FindJsonCommand(command->name) : nullptr;
  if (global.json && json == nullptr) {
    qvcat::PrintError(std::string("--json is not available for ") + command->name);
    return qvcat::kExitUsage;
  }
  // Running out of memory ends a command here: message 116.
  int status = qv::GuardMemory(int(qvcat::kExitFailure), [&] {
    return json != nullptr ? json(global, args) : command->run(global, args);
  });
  // A command that returns success after showing an error message exits 1; any non-zero status it
  // returns is kept as is.
  if (status == qvcat::kExitOk && console.ErrorShown()) status = qvcat::kExitFailure;
  // Flushing here catches write errors on standard output that the command did not see, such as a
  // closed pipe. The error is reported only when the status would otherwise be success.
  if (std::fflush(stdout) != 0 && status == qvcat::kExitOk) {
    qvcat::PrintError("cannot write the output");
    return qvcat::kExitFailure;
  }
  return status;
}

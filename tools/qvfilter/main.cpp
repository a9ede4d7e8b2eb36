// qvfilter: a small host for the filter plug-ins. It loads a plug-in, drives it in the
// contract's calling order and prints (or saves) what it returns.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "filters/host/CFilterHost.h"
#include "platform/CodePage.h"
#include "tools/qvfilter/ResultPrinter.h"

namespace {

// Exit statuses, as listed at the end of kUsage.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "Usage: qvfilter COMMAND ...\n"
    "  info PLUGIN                    identity, masks and display name of a plug-in\n"
    "  describe PLUGIN FILE [--settings-key KEY] [--picture OUT.png]\n"
    "                                 describe FILE: kind, info record, text (UTF-8);\n"
    "                                 --picture saves the picture or strip as PNG\n"
    "  match DIR FILE                 plug-ins (*.qfp) in DIR whose masks claim FILE\n"
    "  configure PLUGIN [--settings-key KEY]   show the plug-in's configuration\n"
    "  about PLUGIN                   show the plug-in's about box\n"
    "Settings key default: HKCU\\Software\\Halvernix\\Quorvane 3\\Filters (+ the GUID).\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

// Writes the problem (if any) and the usage to stderr. It returns the usage status so that callers
// can return the result directly.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "qvfilter: %s\n", problem);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "qvfilter: %s\n", what.c_str());
  return kExitFailure;
}

// positional holds the arguments after the command that are not options. settingsKey starts from
// the library's default key. An empty picture means no PNG is written.
struct Options {
  std::vector<std::string> positional;
  std::string settingsKey = qv::kFilterSettingsKey;
  std::string picture;
  bool help = false;
};

bool ParseOptions(int argc, char** argv, Options& o, std::string& problem) {
  // Starts at 2 because argv[0] is the program and argv[1] is the command, which main reads.
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--settings-key" || a == "--picture") {
      if (i + 1 >= argc) {
        problem = a + " needs a value";
        return false;
      }
      (a == "--picture" ? o.picture : o.settingsKey) = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      problem = "unknown option " + a;
      return false;
    } else {
      o.positional.push_back(a);
    }
  }
  return true;
}

// Prints the load error together with the path. Callers only need to return the failure status.
bool LoadPlugin(qv::CFilterHost& host, const std::string& path) {
  if (host.Load(path)) return true;
  Fail(path + ": " + host.Error());
  return false;
}

int Info(const Options& o) {
  qv::CFilterHost host;
  // main has already checked the positional count, so index 0 exists.
  if (!LoadPlugin(host, o.positional[0])) return kExitFailure;
  qv::PrintPluginInfo(host, stdout);
  return kExitOk;
}

int Describe(const Options& o) {
  qv::CFilterHost host;
  if (!LoadPlugin(host, o.positional[0])) return kExitFailure;
  // Zeroed and stamped with its own size, as is the result record below.
  FilterRequest request{};
  request.size = sizeof request;
  // The path goes to the plug-in as the file system's bytes.
  const std::string& path = o.positional[1];
  // The path and its terminator must fit the fixed field. The copy of size()+1 bytes includes the
  // terminator.
  if (path.size() >= sizeof request.path) return Fail("path longer than 259 bytes: " + path);
  std::memcpy(request.path, path.c_str(), path.size() + 1);
  // The plug-in is initialised with the settings key after loading and before Process is called.
  if (!host.Init(o.settingsKey)) return Fail(host.Error());
  FilterResult result{};
  result.size = sizeof result;
  const FilterPlugInfo* info = host.Info();
  int32_t ok = info->Process(&request, &result);
  // Printed even when Process failed, so whatever the plug-in filled in is still shown.
  bool printed = qv::PrintResult(result, stdout);
  bool saved = true;
  // A picture is saved only after Process has succeeded.
  if (ok == 1 && !o.picture.empty()) saved = qv::SavePicture(result, o.picture);
  // The result's blocks belong to the plug-in. They are freed after their last use here and before
  // any of the returns below, so every path frees them exactly once.
  info->FreeResult(&result);
  // Failures are reported in this order: Process failed, then a damaged result, then a failed
  // save.
  if (ok != 1) return Fail("the plug-in could not describe " + path);
  if (!printed) return Fail("the plug-in returned a damaged result");
  if (!saved) return Fail("no picture written to " + o.picture);
  return kExitOk;
}

int Match(const Options& o) {
  const std::string& dir = o.positional[0];
  std::string file = o.positional[1];
  // Only the base name is matched against the masks. For example, "a/b/c.jpg" becomes "c.jpg".
  file = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
  const auto plugins = qv::ListPlugins(dir);
  if (!plugins) return Fail("cannot read folder " + dir);
  int claims = 0;
  for (const std::string& name : *plugins) {
    qv::CFilterHost host;
    // A plug-in that fails to load is reported on stderr and skipped, so the remaining plug-ins
    // are still tried.
    if (!host.Load(dir + "/" + name)) {
      std::fprintf(stderr, "qvfilter: %s: %s\n", name.c_str(), host.Error().c_str());
      continue;
    }
    // The masks are in the ANSI code page, so the UTF-8 name is converted before matching.
    if (!qv::MasksClaim(host.Info()->masks, qv::Utf8ToAnsi(file))) continue;
    std::printf("%s\t%s\t%s\n", name.c_str(), host.DisplayName().c_str(),
                qv::AnsiToUtf8(host.Info()->masks).c_str());
    ++claims;
  }
  // If no plug-in claims the file, the command fails with status 1.
  if (claims == 0) return Fail("no plug-in in " + dir + " claims " + file);
  return kExitOk;
}

int Show(const Options& o, bool configure) {
  qv::CFilterHost host;
  if (!LoadPlugin(host, o.positional[0])) return kExitFailure;
  if (!host.Init(o.settingsKey)) return Fail(host.Error());
  if (configure) {
    // Configure and About are called with a null parent, and only after Init has run, as in
    // Describe.
    host.Info()->Configure(nullptr);
  } else {
    host.Info()->About(nullptr);
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  Options o;
  std::string problem;
  // Options are parsed before the command is checked. A bad option is therefore reported even when
  // the command is unknown.
  if (!ParseOptions(argc, argv, o, problem)) return Usage(problem.c_str());
  if (o.help) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  // describe and match take two positional arguments; info, configure and about take one.
  size_t want = command == "describe" || command == "match" ? 2 : 1;
  bool known = command == "info" || command == "describe" || command == "match" ||
               command == "configure" || command == "about";
  if (!known) return Usage(("unknown command " + command).c_str());
  if (o.positional.size() != want) return Usage("wrong number of arguments");
  if (command == "info") return Info(o);
  if (command == "describe") return Describe(o);
  if (command == "match") return Match(o);
  return Show(o, command == "configure");
}

// Shell services: opening files and addresses with the desktop's programs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv {

// The end of a spawned child: its exit code, or -1 when a signal ended it.
using ExitCallback = std::function<void(int exitCode)>;

// Starts a program detached (no shell, its own session, standard input /dev/null),
// arguments passed as they are. True when started. The caller never waits: a thread
// of its own reaps the child and then calls `onExit` (when given) on that thread; the
// child may outlive the program.
bool SpawnDetached(const std::vector<std::string>& argv, ExitCallback onExit = {});
// xdg-open PATH_OR_URL.
bool OpenUrl(const std::string& target);
// xdg-email's arguments for a message with `subject` as subject and body and `file`
// attached.
std::vector<std::string> MailArgv(const std::string& subject, const std::string& file);

}  // namespace qv

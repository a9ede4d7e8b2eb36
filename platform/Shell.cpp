#include "platform/Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace qv {

bool SpawnDetached(const std::vector<std::string>& argv, ExitCallback onExit) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child gets its own session so that closing our terminal does not end it, and
  // its standard input does not read from ours.
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  if (posix_spawnattr_init(&attr) != 0) return false;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    posix_spawnattr_destroy(&attr);
    return false;
  }
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  // Reaped by a detached thread, so the caller never waits and no zombie stays behind.
  std::thread([pid, onExit = std::move(onExit)] {
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (onExit) onExit(done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }).detach();
  return true;
}

bool OpenUrl(const std::string& target) {
  if (target.empty()) return false;
  // "--" is not understood by xdg-open; a target that begins with '-' is made a path.
  const std::string arg = target[0] == '-' ? "./" + target : target;
  return SpawnDetached({"xdg-open", arg});
}

std::vector<std::string> MailArgv(const std::string& subject, const std::string& file) {
  const std::string arg = !file.empty() && file[0] == '-' ? "./" + file : file;
  return {"xdg-email", "--subject", subject, "--body", subject, "--attach", arg};
}

}  // namespace qv

// Runs the built qvcat (from $QV_BIN_DIR) with a clean environment of our choosing
// and collects its exit status, stdout and stderr.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvtest {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// $QV_BIN_DIR, else the folder of this test program (programs and tests are built
// into the same folder).
inline std::string BinDir() {
  if (const char* dir = std::getenv("QV_BIN_DIR"); dir != nullptr && *dir != '\0') return dir;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? size_t(n) : 0);
  return path.substr(0, path.find_last_of('/'));
}

// Runs the built program `name` (qvcat, qvscan). `env` entries "NAME=value" are added to
// QV_REGISTRY_DIR=<folder>, TZ=UTC and PATH; stdin is /dev/null, so no password prompt
// can wait.
inline RunResult RunProgram(const std::string& name, const std::string& folder,
                            const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {}) {
  RunResult result;
  const std::string program = BinDir() + "/" + name;
  const std::string outPath = folder + "/stdout.txt";
  const std::string errPath = folder + "/stderr.txt";
  std::vector<std::string> envStore = {"QV_REGISTRY_DIR=" + folder, "TZ=UTC", "LC_ALL=C",
                                       "ASAN_OPTIONS=detect_leaks=1"};
  envStore.insert(envStore.end(), env.begin(), env.end());
  pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "rb", stdin);
    freopen(outPath.c_str(), "wb", stdout);
    freopen(errPath.c_str(), "wb", stderr);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
    result.status = WEXITSTATUS(wstatus);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  return result;
}

inline RunResult RunQvcat(const std::string& folder, const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}) {
  return RunProgram("qvcat", folder, args, env);
}

}  // namespace qvtest

/*
 * Asks for a password on the terminal with echo switched off, converts each typed line to ANSI and
 * hands it to a validator, up to three times. Both the typed and the converted text are zeroed
 * after every try.
 */
#include "platform/TerminalPassword.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/CodePage.h"

namespace qv {
namespace {

constexpr int kPromptTries = 3;

// Reads one line from the terminal with echo off; false at end of input.
bool ReadHiddenLine(FILE* tty, std::string* line) {
  termios saved{};
  const int fd = fileno(tty);
  // When the descriptor is not a terminal, tcgetattr fails and the line is read unchanged;
  // settings are restored only if they were altered.
  const bool hide = tcgetattr(fd, &saved) == 0;
  if (hide) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH discards input typed ahead before echo goes off.
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  line->clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(tty)) != EOF && c != '\n') {
    any = true;
    line->push_back(static_cast<char>(c));
  }
  if (hide) tcsetattr(fd, TCSAFLUSH, &saved);
  // With echo off the Enter key printed nothing, so this newline moves output past the prompt.
  std::fputc('\n', stderr);
  // An empty line still counts as input because c is '\n'; only end of input with nothing read
  // gives false, which ends all tries at once.
  return any || c == '\n';
}

}  // namespace

bool PromptPasswordOnTerminal(const std::function<bool(const std::string& ansi)>& validate,
                              const char* program, const char* noTerminalHint) {
  if (!isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "%s: %s\n", program, noTerminalHint);
    return false;
  }
  for (int i = 0; i < kPromptTries; ++i) {
    std::fputs("Vložte heslo: ", stderr);
    std::fflush(stderr);
    std::string typed;
    if (!ReadHiddenLine(stdin, &typed)) return false;
    std::string ansi = Utf8ToAnsi(typed);
    // The UTF-8 text is zeroed right after conversion, the ANSI text right after validation,
    // whether or not it was accepted.
    std::fill(typed.begin(), typed.end(), '\0');
    const bool ok = validate(ansi);
    std::fill(ansi.begin(), ansi.end(), '\0');
    if (ok) return true;
  }
  return false;
}

}  // namespace qv

// Asking for a catalogue's password on the terminal, for the command-line programs.
#pragma once

#include <functional>
#include <string>

namespace qv {

// Asks up to three times on the terminal (standard input, echo off), passing each
// typed text, converted to ANSI, to `validate` until it accepts one. Without a
// terminal it prints "<program>: <noTerminalHint>" on stderr and gives up. Typed
// texts are wiped after use. True once a text was accepted.
bool PromptPasswordOnTerminal(const std::function<bool(const std::string& ansi)>& validate,
                              const char* program, const char* noTerminalHint);

}  // namespace qv

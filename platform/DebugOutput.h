// The debugger output of this platform: texts that only a developer reads ("FAILED: ..."
// lines of a plug-in). They go to stderr when the environment variable QV_DEBUG is set
// to anything but "" or "0", and nowhere otherwise.
#pragma once

namespace qv {

// True when debug texts are written.
bool DebugOutputEnabled();
// Writes the text as it stands (no line end added).
void DebugOutput(const char* text);
// printf-style DebugOutput (formatted only when enabled).
void DebugOutputFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qv

/*
 * Writes developer texts to stderr, and only while QV_DEBUG enables them.
 */
#include "platform/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv {

bool DebugOutputEnabled() {
  const char* value = std::getenv("QV_DEBUG");
  // Read on every call, so each text follows the variable as it stands then; any value other than
  // "" or "0", such as "00", enables output.
  return value && *value && std::strcmp(value, "0") != 0;
}

void DebugOutput(const char* text) {
  if (text && DebugOutputEnabled()) std::fputs(text, stderr);
}

void DebugOutputFormat(const char* format, ...) {
  if (!DebugOutputEnabled()) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

}  // namespace qv

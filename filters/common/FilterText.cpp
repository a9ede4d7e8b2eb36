/*
 * Formats text into the module-wide buffers of one filter library: four LoadText slots and one
 * FormatText buffer. Each buffer is reused by the next call that targets it, so a returned pointer
 * stays valid only until then.
 */
#include "filters/common/FilterText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qv::filter {
namespace {

char g_loadBuffers[kLoadTextSlots][kLoadTextSize];
char g_formatBuffer[kFormatTextSize];

}  // namespace

const char* LoadText(uint32_t entry, int slot) {
  if (slot < 0 || slot >= kLoadTextSlots) return "";
  char* buffer = g_loadBuffers[slot];
  const CStringTable& table = FilterStringTable();
  if (!table.Has(entry)) {
    std::strcpy(buffer, "-");
    return buffer;
  }
  const std::string& text = table.Text(entry);
  // Truncates to 511 bytes so the NUL always fits.
  size_t n = text.size() < kLoadTextSize - 1 ? text.size() : kLoadTextSize - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

const char* FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(g_formatBuffer, sizeof g_formatBuffer, format, args);
  va_end(args);
  // On an encoding error the buffer is emptied rather than left partly written.
  if (n < 0) g_formatBuffer[0] = '\0';
  return g_formatBuffer;
}

std::string DurationText(uint64_t seconds) {
  char text[64];
  const auto minutes = static_cast<unsigned long>(seconds / 60);
  const auto s = static_cast<unsigned long>(seconds % 60);
  // Example: 125 s gives "02:05"; 3725 s gives 1 hour and minutes % 60 = 2, so "01:02:05".
  if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%02lu:%02lu", minutes, s);
  } else {
    std::snprintf(text, sizeof text, "%02lu:%02lu:%02lu",
                  static_cast<unsigned long>(seconds / 3600), minutes % 60, s);
  }
  return text;
}

}  // namespace qv::filter

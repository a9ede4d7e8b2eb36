/*
 * Keeps a table of numbered texts that are converted from UTF-8 to the ANSI code page once, at
 * construction, and looked up by id. Text returns a reference to the stored string. Load copies it
 * into one of eight per-thread buffers for C-style use. FormatMessageBuf and Format are
 * printf-style helpers that write into per-thread buffers and into a std::string.
 */
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/CodePage.h"

namespace qv {
namespace {

constexpr int kLoadSlots = 8;
constexpr size_t kLoadBufferSize = 512;
constexpr int kFormatBuffers = 2;
constexpr size_t kFormatBufferSize = 4096;

// A static empty string, so Text can return a reference for ids that are missing.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

CStringTable::CStringTable(std::span<const StringEntry> entries) {
  m_ansi.reserve(entries.size());
  for (const StringEntry& e : entries) {
    // The first entry of an id wins; a later duplicate carries the same text.
    m_ansi.emplace(e.id, Utf8ToAnsi(e.utf8 != nullptr ? e.utf8 : ""));
  }
}

bool CStringTable::Has(uint32_t id) const { return m_ansi.count(id) != 0; }

const std::string& CStringTable::Text(uint32_t id) const {
  auto it = m_ansi.find(id);
  return it != m_ansi.end() ? it->second : EmptyText();
}

std::string CStringTable::Utf8(uint32_t id) const { return AnsiToUtf8(Text(id)); }

const char* CStringTable::Load(uint32_t id, int slot) const {
  // Per thread, so that a worker and the user-interface thread never share a slot.
  thread_local char buffers[kLoadSlots][kLoadBufferSize];
  if (slot < 0 || slot >= kLoadSlots) return "";
  const std::string& text = Text(id);
  // Longer texts are cut to 511 bytes so the terminator always fits.
  const size_t n = std::min(text.size(), kLoadBufferSize - 1);
  std::memcpy(buffers[slot], text.data(), n);
  buffers[slot][n] = '\0';
  return buffers[slot];
}

const char* FormatMessageBuf(int buffer, const char* format, ...) {
  thread_local char buffers[kFormatBuffers][kFormatBufferSize];
  // A buffer number out of range falls back to buffer 0; it is not refused.
  if (buffer < 0 || buffer >= kFormatBuffers) buffer = 0;
  va_list args;
  va_start(args, format);
  // vsnprintf truncates output longer than 4095 bytes and always terminates it.
  std::vsnprintf(buffers[buffer], kFormatBufferSize, format, args);
  va_end(args);
  return buffers[buffer];
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first pass only measures the length; a va_list is consumed by use, so that pass takes a
  // copy.
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (needed > 0) {
    out.resize(size_t(needed));
    // The size + 1 covers the terminator that std::string keeps after its data.
    std::vsnprintf(out.data(), size_t(needed) + 1, format, args);
  }
  va_end(args);
  return out;
}

}  // namespace qv

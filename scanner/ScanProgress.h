// CProgressLine: the scan's status line on a terminal: folders, files, bytes, files
// per second, the share of the source's used bytes seen, and the current path cut to
// the terminal's width; redrawn at most ten times a second. Silent when the stream is
// no terminal or when made quiet.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "scanner/CScanner.h"

namespace qv {

class CProgressLine {
 public:
  // `usedBytes`: the used bytes of the source's volume (0: no share shown).
  CProgressLine(FILE* out, bool quiet, uint64_t usedBytes);
  void Update(const ScanCounts& counts, const std::string& path);
  // Clears the line (before other output and at the end).
  void Clear();
  bool Active() const { return m_active; }

  // The line for these values, cut to `width` columns (tests).
  static std::string Compose(const ScanCounts& counts, double seconds, uint64_t usedBytes,
                             const std::string& path, int width);

 private:
  FILE* m_out;
  bool m_active;
  uint64_t m_usedBytes;
  bool m_shown = false;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_last;
};

// `text` cut to at most `columns` characters by dropping its start ("…" in front);
// counts UTF-8 characters as one column each.
std::string CutFromStart(const std::string& text, int columns);

}  // namespace qv

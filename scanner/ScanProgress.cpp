/*
 * Draws the scan's one-line status on a terminal. Update builds the text with Compose and rewrites
 * the line in place with a carriage return and an erase-to-end-of-line, at most once per
 * kRedrawInterval; Clear erases it. Compose puts the counts first and gives the current path
 * whatever columns remain, cut from its start so the end of the path stays visible. When made
 * quiet, or when the stream is no terminal, the object is inactive and both calls do nothing.
 */
#include "scanner/ScanProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cinttypes>

#include "platform/CodePage.h"
#include "platform/Format.h"

namespace qv {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

int TerminalWidth(FILE* out) {
  winsize size{};
  // Terminals of 20 columns or fewer, and streams that are no terminal, get 80.
  if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), which is one per character.
  for (char c : s) n += (uint8_t(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::string CutFromStart(const std::string& text, int columns) {
  if (columns <= 0) return {};
  size_t length = Utf8Length(text);
  if (length <= size_t(columns)) return text;
  // For example, a 30-character path in 10 columns drops 21 characters and keeps the last 9 behind
  // the ellipsis, 10 columns in all.
  size_t drop = length - size_t(columns) + 1;  // room for the ellipsis
  size_t at = 0;
  while (at < text.size() && drop > 0) {
    ++at;
    while (at < text.size() && (uint8_t(text[at]) & 0xC0) == 0x80) ++at;
    --drop;
  }
  return "…" + text.substr(at);
}

std::string CProgressLine::Compose(const ScanCounts& counts, double seconds, uint64_t usedBytes,
                                   const std::string& path, int width) {
  char head[200];
  const double rate = seconds > 0 ? double(counts.files) / seconds : 0;
  int n = std::snprintf(head, sizeof head,
                        "%" PRIu64 " folders, %" PRIu64 " files, %s, %.0f files/s", counts.folders,
                        counts.files, AnsiToUtf8(FormatSize(counts.bytes)).c_str(), rate);
  // The share is appended only when the first part fit the buffer, and it is capped at 100 %.
  if (usedBytes != 0 && n > 0 && size_t(n) < sizeof head) {
    const double share = 100.0 * double(counts.bytes) / double(usedBytes);
    std::snprintf(head + n, sizeof head - size_t(n), ", %.0f %%", share > 100 ? 100.0 : share);
  }
  std::string line = head;
  // One column stays free at the right edge and two go to the separating spaces; with 8 columns or
  // fewer left, the path is left out.
  const int room = width - 1 - int(Utf8Length(line)) - 2;
  if (room > 8) line += "  " + CutFromStart(PrintableName(path), room);
  return line;
}

CProgressLine::CProgressLine(FILE* out, bool quiet, uint64_t usedBytes)
    : m_out(out), m_active(!quiet && isatty(fileno(out))), m_usedBytes(usedBytes) {
  m_start = m_last = std::chrono::steady_clock::now();
}

void CProgressLine::Update(const ScanCounts& counts, const std::string& path) {
  if (!m_active) return;
  const auto now = std::chrono::steady_clock::now();
  // The first line is always drawn; later calls within the interval return at once, so fast scans
  // skip updates rather than queue them.
  if (m_shown && now - m_last < kRedrawInterval) return;
  m_last = now;
  const double seconds = std::chrono::duration<double>(now - m_start).count();
  const std::string line = Compose(counts, seconds, m_usedBytes, path, TerminalWidth(m_out));
  std::fprintf(m_out, "\r\033[K%s", line.c_str());
  std::fflush(m_out);
  m_shown = true;
}

void CProgressLine::Clear() {
  if (!m_active || !m_shown) return;
  std::fputs("\r\033[K", m_out);
  std::fflush(m_out);
  m_shown = false;
}

}  // namespace qv

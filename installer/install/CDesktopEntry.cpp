/*
 * Builds desktop entry files and copies the product's integration files, with every write going
 * through WriteWhole and CReplaceFile. Text() escapes each value with EscapeValue, and the Exec
 * program is quoted by QuoteExecArgument, which escapes twice as the desktop entry format asks:
 * first inside the quotes, then as a string value. CopyIntegrationFile reads a source of at most
 * 16 MiB, puts in the target folder escaped for the destination's kind and writes the result with
 * mode 0644.
 */
#include "installer/install/CDesktopEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "export/ExportFormat.h"
#include "installer/install/InstallFiles.h"
#include "platform/CodePage.h"

namespace qv {
namespace {

// 16 << 20 bytes, that is 16 MiB; ReadSmallFile refuses anything larger.
constexpr size_t kMaxIntegrationFile = 16u << 20;

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string s = suffix;
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// A desktop entry's string value: backslash and line breaks escaped.
std::string EscapeValue(const std::string& text) {
  // Example: a\b followed by a line break becomes a\\b\n as literal characters; tabs and carriage
  // returns turn into spaces because a value stays on one line.
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r' || c == '\t') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// What stands inside the quotes of an Exec argument (before the string escaping).
std::string EscapeInQuotes(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Example: /opt/a$b becomes /opt/a\$b here; QuoteExecArgument then adds the quotes and
    // EscapeValue doubles the backslash, giving "/opt/a\\$b".
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';  // a literal percent sign, not a field code
    out += c;
  }
  return out;
}

// Fails for a missing, non-regular or oversized file, and when a read returns 0 or an error before
// the size reported by fstat has been read.
bool ReadSmallFile(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= kMaxIntegrationFile;
  if (ok) {
    out->resize(size_t(st.st_size));
    size_t done = 0;
    while (ok && done < out->size()) {
      const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
      ok = n > 0;
      if (ok) done += size_t(n);
    }
  }
  ::close(fd);
  return ok;
}

bool WriteWhole(const std::string& path, const std::string& text, mode_t mode) {
  CReplaceFile out{path};
  out.mode = mode;
  return out.Open() && out.Write(text.data(), text.size()) && out.Commit();
}

}  // namespace

std::string DesktopIconPrefix(const std::string& uninstallKey) {
  std::string out = uninstallKey;
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string QuoteExecArgument(const std::string& argument) {
  return EscapeValue("\"" + EscapeInQuotes(argument) + "\"");
}

std::string CDesktopEntry::Text() const {
  std::string exec = QuoteExecArgument(target);
  if (!arguments.empty()) {
    std::string args;
    // The arguments stay unquoted, so they may hold several words; only percent signs are doubled.
    for (char c : arguments) {
      if (c == '%') args += '%';
      args += c;
    }
    exec += " " + EscapeValue(args);
  }
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EscapeValue(AnsiToUtf8(name)) + "\n";
  text += "Exec=" + exec + "\n";
  text += "Path=" + EscapeValue(workingFolder) + "\n";
  text += "Icon=" + EscapeValue(icon) + "\n";
  text += "Terminal=false\n";
  if (hidden) text += "NoDisplay=true\n";
  return text;
}

bool CDesktopEntry::Write(const std::string& path) const { return WriteWhole(path, Text(), 0644); }

bool CopyIntegrationFile(const std::string& from, const std::string& to,
                         const std::string& targetFolder) {
  std::string text;
  if (!ReadSmallFile(from, &text)) return false;
  std::string replacement;
  if (EndsWith(to, ".desktop")) {
    replacement = EscapeValue(EscapeInQuotes(targetFolder));
  } else if (EndsWith(to, ".xml")) {
    replacement = EscapeMarkup(targetFolder);
  }
  // For other extensions, or when the escaped replacement is empty, the text is copied unchanged.
  if (!replacement.empty()) {
    const std::string marker = "@TARGET@";
    // The search resumes after the inserted text, so a target folder that itself contains @TARGET@
    // is not replaced again.
    for (size_t pos = text.find(marker); pos != std::string::npos;
         pos = text.find(marker, pos + replacement.size())) {
      text.replace(pos, marker.size(), replacement);
    }
  }
  return WriteWhole(to, text, 0644);
}

}  // namespace qv

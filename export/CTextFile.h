// CTextFile: an output file written as a text-mode stream of the original platform:
// every "\n" written becomes CR LF. Buffered; a failed write is remembered, so a
// caller may check once at the end or after each line.
#pragma once

#include <string>
#include <string_view>

#include "platform/BufferedWriter.h"

namespace qv {

// Appends `text` to `out` with every "\n" turned into CR LF.
void AppendCrLf(std::string& out, std::string_view text);

class CTextFile {
 public:
  CTextFile() = default;
  ~CTextFile() { Close(); }
  CTextFile(const CTextFile&) = delete;
  CTextFile& operator=(const CTextFile&) = delete;

  // Creates (truncates) `path`. False when it cannot be created.
  bool Create(const std::string& path);
  bool IsOpen() const { return m_out.IsOpen(); }
  // Writes `text` with "\n" turned into CR LF. False when this or an earlier write
  // failed.
  bool Write(std::string_view text);
  // The buffer itself, for a writer that appends its lines in place with CR LF line ends
  // already (AppendCrLf for texts that may hold "\n"); call Wrote() after each piece.
  std::string& Buffer() { return m_out.Buffer(); }
  // False when this or an earlier write failed.
  bool Wrote() {
    m_out.Wrote();
    return !m_out.Failed();
  }
  // Flushes and closes; false when anything failed. True when nothing was open.
  bool Close();
  bool Failed() const { return m_out.Failed(); }

 private:
  CBufferedWriter m_out;
};

}  // namespace qv

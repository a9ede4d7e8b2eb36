// Messages interface: how code below the GUI reports a message box. Core code names
// the string-table number and passes the formatted text; the program decides how to
// show it (the viewer: a message box; qvcat: stderr; tests: a recording).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CStringTable;

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
enum class MsgIcon { None, Information, Warning, Error, Question };

struct Message {
  uint32_t id = 0;         // string-table number; 0 when the text has none
  std::string text;        // ANSI, already formatted
  std::string caption;     // ANSI; empty: the program's name
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::Error;
};

class IMessages {
 public:
  virtual ~IMessages() = default;
  virtual MsgAnswer Show(const Message& message) = 0;
  // A short status text (status bar, progress line). Default: ignored.
  virtual void Status(std::string_view ansiText) {}
};

// The process-wide sink; a console sink until a program sets another.
IMessages& Messages();
// Sets the sink (not owned); nullptr restores the console sink.
void SetMessages(IMessages* sink);

// Shorthand: shows string `id` of `table`, formatted with the printf arguments.
MsgAnswer ShowMessage(const CStringTable& table, uint32_t id, MsgButtons buttons, MsgIcon icon,
                      ...);
// Shows string `id` of `table` unformatted (texts holding '%' stay as they are).
MsgAnswer ShowMessageText(uint32_t id, std::string_view ansiText,
                          MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::Error);

// Writes the text (converted to UTF-8) to stderr; answers the default button
// (the first one: Ok, Yes, Retry, Abort).
class CConsoleMessages : public IMessages {
 public:
  MsgAnswer Show(const Message& message) override;
};

// Records every message; answers from a queue, then with the default button.
class CRecordingMessages : public IMessages {
 public:
  MsgAnswer Show(const Message& message) override;
  void Status(std::string_view ansiText) override;

  void QueueAnswer(MsgAnswer answer);
  std::vector<Message> Shown() const;
  std::vector<uint32_t> Ids() const;
  std::vector<std::string> StatusTexts() const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  std::vector<Message> m_shown;
  std::vector<std::string> m_status;
  std::deque<MsgAnswer> m_answers;
};

// Installs a recording sink for the lifetime of the object (tests).
class CScopedRecordingMessages : public CRecordingMessages {
 public:
  CScopedRecordingMessages() { SetMessages(this); }
  ~CScopedRecordingMessages() override { SetMessages(nullptr); }
};

}  // namespace qv

/*
 * Routes every message from code below the GUI to one process-wide sink. Messages() returns the
 * sink installed by SetMessages, or else a console sink built on first use. ShowMessage looks up a
 * string-table text and formats it with printf arguments, while ShowMessageText passes its text
 * unchanged. The console sink prints to stderr and answers with each button set's first button;
 * the recording sink stores each message under a mutex and answers from a queue.
 */
#include "platform/Messages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/CodePage.h"
#include "platform/StringTable.h"

namespace qv {
namespace {

// Stored with release and loaded with acquire, so a thread that finds a sink also sees it fully
// built; the sink is not owned here.
std::atomic<IMessages*> g_sink{nullptr};

// The final return covers a value outside the listed enumerators.
MsgAnswer DefaultAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
      return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
      return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
      return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore:
      return MsgAnswer::Abort;
  }
  return MsgAnswer::Ok;
}

const char* kDefaultCaption = "Quorvane";

}  // namespace

IMessages& Messages() {
  static CConsoleMessages console;
  IMessages* sink = g_sink.load(std::memory_order_acquire);
  return sink != nullptr ? *sink : console;
}

void SetMessages(IMessages* sink) { g_sink.store(sink, std::memory_order_release); }

MsgAnswer ShowMessage(const CStringTable& table, uint32_t id, MsgButtons buttons, MsgIcon icon,
                      ...) {
  const std::string& format = table.Text(id);
  va_list args;
  va_start(args, icon);
  va_list copy;
  // vsnprintf uses up a va_list, so the measuring pass runs on a copy and the writing pass on the
  // original.
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format.c_str(), copy);
  va_end(copy);
  Message m;
  m.id = id;
  m.buttons = buttons;
  m.icon = icon;
  // needed is 0 for an empty result and negative on a format error, and both leave the text empty.
  // For example, "%u files" with 12 gives needed 8; the string is sized to 8 and written with size
  // 9, the spare byte being std::string's terminator.
  if (needed > 0) {
    m.text.resize(size_t(needed));
    std::vsnprintf(m.text.data(), size_t(needed) + 1, format.c_str(), args);
  }
  va_end(args);
  return Messages().Show(m);
}

MsgAnswer ShowMessageText(uint32_t id, std::string_view ansiText, MsgButtons buttons,
                          MsgIcon icon) {
  Message m;
  m.id = id;
  m.text = std::string(ansiText);
  m.buttons = buttons;
  m.icon = icon;
  return Messages().Show(m);
}

MsgAnswer CConsoleMessages::Show(const Message& message) {
  // The default caption is used as it stands, without the ANSI-to-UTF-8 conversion.
  const std::string caption =
      message.caption.empty() ? std::string(kDefaultCaption) : AnsiToUtf8(message.caption);
  const std::string text = AnsiToUtf8(message.text);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return DefaultAnswer(message.buttons);
}

MsgAnswer CRecordingMessages::Show(const Message& message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_shown.push_back(message);
  // Each message takes the next queued answer in order; once the queue is empty, the default
  // button answers.
  if (!m_answers.empty()) {
    const MsgAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  return DefaultAnswer(message.buttons);
}

void CRecordingMessages::Status(std::string_view ansiText) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_status.emplace_back(ansiText);
}

void CRecordingMessages::QueueAnswer(MsgAnswer answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.push_back(answer);
}

// A copy is returned, so the caller can read it while other threads keep showing messages.
std::vector<Message> CRecordingMessages::Shown() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_shown;
}

std::vector<uint32_t> CRecordingMessages::Ids() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<uint32_t> ids;
  ids.reserve(m_shown.size());
  for (const Message& m : m_shown) ids.push_back(m.id);
  return ids;
}

std::vector<std::string> CRecordingMessages::StatusTexts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_status;
}

void CRecordingMessages::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_shown.clear();
  m_status.clear();
  m_answers.clear();
}

}  // namespace qv

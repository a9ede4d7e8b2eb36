/*
 * Shows a message box with ANSI text through QMessageBox, or answers it without a user. MessageBox
 * first calls the test script if one is set. If there is no script and EnsureApplication fails, it
 * writes the box to stderr and returns DefaultAnswer. Otherwise it maps the button set and icon to
 * Qt values, runs the box modally and maps the pressed button back to a MsgAnswer. The script is
 * state shared by all callers, guarded by one mutex and replaced through SetMessageBoxScript.
 */
#include "platform/ui/MessageBox.h"

#include <QMessageBox>
#include <mutex>

#include "platform/ui/UiApp.h"

namespace qv::ui {
namespace {

std::mutex g_scriptMutex;
MessageBoxScript g_script;

// Names the answer only for the stderr line written when a box is not shown.
const char* AnswerName(MsgAnswer a) {
  switch (a) {
    case MsgAnswer::Ok: return "OK";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
    case MsgAnswer::Retry: return "Retry";
    case MsgAnswer::Abort: return "Abort";
    case MsgAnswer::Ignore: return "Ignore";
  }
  return "?";
}

QMessageBox::StandardButtons QtButtons(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  // Reached only for a value outside the enumerators; it falls back to a single OK button.
  return QMessageBox::Ok;
}

QMessageBox::Icon QtIcon(MsgIcon i) {
  switch (i) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// exec gives the pressed standard button; any other value falls through to the fallback below.
// That is why a box with only OK still answers Ok, and AbortRetryIgnore answers Abort: neither set
// has a Cancel button.
MsgAnswer FromQt(int button, MsgButtons buttons) {
  switch (button) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    default: break;
  }
  // Closed by the window manager: the box's escape answer.
  if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
  if (buttons == MsgButtons::YesNo) return MsgAnswer::No;
  if (buttons == MsgButtons::AbortRetryIgnore) return MsgAnswer::Abort;
  return MsgAnswer::Cancel;
}

}  // namespace

MsgAnswer DefaultAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
  }
  return MsgAnswer::Ok;
}

void SetMessageBoxScript(MessageBoxScript script) {
  std::lock_guard lock(g_scriptMutex);
  g_script = std::move(script);
}

MsgAnswer MessageBox(Window owner, std::string_view text, std::string_view caption,
                     MsgButtons buttons, MsgIcon icon) {
  MessageBoxScript script;
  {
    // Copied under the lock and called outside it, so the hook may replace itself without a
    // deadlock.
    std::lock_guard lock(g_scriptMutex);
    script = g_script;
  }
  if (script) {
    return script({std::string(text), std::string(caption), buttons, icon});
  }
  if (!detail::EnsureApplication()) {
    MsgAnswer answer = DefaultAnswer(buttons);
    detail::ReportNotShown("message box", caption, text, AnswerName(answer));
    return answer;
  }
  QMessageBox box(QtIcon(icon), detail::FromAnsi(caption), detail::FromAnsi(text),
                  QtButtons(buttons), detail::AsWidget(owner));
  // exec blocks in a modal loop until a button is pressed or the box is closed.
  return FromQt(box.exec(), buttons);
}

}  // namespace qv::ui

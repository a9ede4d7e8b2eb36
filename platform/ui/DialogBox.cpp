/*
 * Runs a dialog template as a Qt window, as a widget-free model, or under a test script, and
 * parses edit text as unsigned numbers. The script lives in a global guarded by a mutex and is
 * copied before use.
 */
#include "platform/ui/DialogBox.h"

#include <mutex>

#include "platform/ui/DialogRun.h"
#include "platform/ui/UiApp.h"

namespace qv::ui {
namespace {

std::mutex g_scriptMutex;
DialogScript g_script;

}  // namespace

std::optional<uint32_t> IDialogControls::UnsignedValue(int id) const {
  std::string text = Text(id);
  // Ten digits fit the 64-bit accumulator, so "4294967296" passes the loop and is rejected by the
  // range check; signs and spaces are rejected as non-digits.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return uint32_t(value);
}

void SetDialogScript(DialogScript script) {
  std::lock_guard lock(g_scriptMutex);
  g_script = std::move(script);
}

int DialogBox(Window owner, const DialogTemplate& dialog, const DialogCallbacks& callbacks) {
  DialogScript script;
  {
    std::lock_guard lock(g_scriptMutex);
    // Copied so the script runs without the lock held.
    script = g_script;
  }
  std::unique_ptr<detail::CDialogRun> run;
  if (detail::EnsureApplication()) run = detail::MakeQtDialog(owner, dialog, callbacks);
  // Without Qt and without a script no answer can be had, so the dialog is reported as not shown
  // and counts as cancelled.
  if (!run && !script) {
    detail::ReportNotShown("dialog", dialog.caption, std::to_string(dialog.id), "Cancel");
    return kIdCancel;
  }
  // With a script but no display, the model stands in for widgets.
  if (!run) run = std::make_unique<detail::CModelDialog>(dialog, callbacks);
  run->RunInit();
  if (script) {
    script(dialog.id, *run);
    // Ended() is 0 while the dialog runs, so a script that never ended it yields Cancel.
    return run->Ended() ? run->Ended() : kIdCancel;
  }
  return detail::ExecQtDialog(*run);
}

}  // namespace qv::ui

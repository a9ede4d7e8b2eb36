/*
 * Runs an installation or uninstallation without windows. Message boxes, installer messages and
 * dialogs all get scripted answers, which are printed on stderr and stdout. RunUnattended installs
 * these hooks and loads the plug-in from the executable's folder. It then drives CInstaller
 * through Begin and DialogReady, then through Uninstall or through Prepare and Install. At the end
 * it removes the hooks again.
 */
#include "installer/install/Unattended.h"

#include <cstdio>
#include <string>

#include "installer/install/CInstaller.h"
#include "installer/install/CPluginBinding.h"
#include "installer/install/InstallFiles.h"
#include "installer/install/InstallStrings.h"
#include "platform/CodePage.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/MessageBox.h"

namespace qv {
namespace {

// Too little space stops; every other question goes on; Retry is never chosen, so a
// file that stays locked or broken ends the run instead of looping.
MsgAnswer UnattendedAnswer(uint32_t id, MsgButtons buttons) {
  // Example: a YesNo question with id 3 gets No and any other id gets Yes; boxes offering only OK
  // get Ok.
  switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
      return id == 3 ? MsgAnswer::No : MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
      return MsgAnswer::Cancel;
    case MsgButtons::AbortRetryIgnore:
      return MsgAnswer::Abort;
    default:
      return MsgAnswer::Ok;
  }
}

const char* AnswerName(MsgAnswer a) {
  switch (a) {
    case MsgAnswer::Yes:
      return "yes";
    case MsgAnswer::No:
      return "no";
    case MsgAnswer::Cancel:
      return "cancel";
    case MsgAnswer::Abort:
      return "abort";
    default:
      return "ok";
  }
}

void PrintMessage(const std::string& caption, const std::string& text, MsgButtons buttons,
                  MsgAnswer answer) {
  // Both texts are in the code page and are converted to UTF-8 for the terminal.
  std::fprintf(stderr, "%s: %s", AnsiToUtf8(caption).c_str(), AnsiToUtf8(text).c_str());
  // The chosen answer is shown only for messages that offer a choice.
  if (buttons != MsgButtons::Ok) std::fprintf(stderr, " [%s]", AnswerName(answer));
  std::fputc('\n', stderr);
}

class CUnattendedMessages : public IMessages {
 public:
  MsgAnswer Show(const Message& m) override {
    const MsgAnswer answer = UnattendedAnswer(m.id, m.buttons);
    PrintMessage(m.caption, m.text, m.buttons, answer);
    return answer;
  }
  // Status lines go to stdout and are flushed at once, so progress shows during the run; messages
  // go to stderr.
  void Status(std::string_view ansiText) override {
    std::printf("%s\n", AnsiToUtf8(ansiText).c_str());
    std::fflush(stdout);
  }
};

}  // namespace

int RunUnattended(bool uninstall) {
  CUnattendedMessages messages;
  SetMessages(&messages);
  // Boxes raised directly through the UI layer carry no message id, so 0 is passed and YesNo boxes
  // get Yes.
  ui::SetMessageBoxScript([](const ui::MessageBoxRequest& r) {
    const MsgAnswer answer = UnattendedAnswer(0, r.buttons);
    PrintMessage(r.caption, r.text, r.buttons, answer);
    return answer;
  });
  ui::SetDialogScript([](int id, ui::IDialogControls& controls) {
    // Only dialog 102, the licence dialog that ProductHooks builds, is answered, by pressing OK;
    // the script does nothing in other dialogs.
    if (id == 102) {
      std::printf("The licence agreement is accepted.\n");
      controls.Press(ui::kIdOk);
    }
  });

  const std::string self = OwnExecutable();
  const std::string pluginFile = FolderOf(self) + CPluginBinding::kFileName;
  const char* caption = InstallStrings().Text(uninstall ? 23 : 1).c_str();
  CPluginBinding binding;
  int status = 1;
  if (binding.Load(pluginFile, caption)) {
    // The per-user folders are always used here (FromEnvironment(false)).
    CInstaller installer(binding.Plugin(), CSpecialFolders::FromEnvironment(false), self,
                         pluginFile);
    binding.Attach(installer.Context());
    if (installer.Begin(uninstall) && installer.DialogReady()) {
      if (installer.UninstallMode()) {
        if (installer.Uninstall()) {
          // The plug-in library is closed before RemoveSelf runs.
          binding.Release();
          installer.RemoveSelf();
          status = 0;
        }
      } else if (installer.Prepare() != CInstaller::Step::Close &&
                 installer.Install(installer.Target()) == CInstaller::Step::Done) {
        status = 0;
      }
    }
    // After a successful uninstall the plug-in is already released, so onExit does not run then.
    if (binding.IsLoaded() && binding.Plugin().onExit) binding.Plugin().onExit();
  }
  // The hooks are removed in the reverse order of setting, so later code gets the normal message
  // and dialog handling.
  binding.Release();
  ui::SetDialogScript({});
  ui::SetMessageBoxScript({});
  SetMessages(nullptr);
  // Stays 1 unless an uninstall or install path completed.
  return status;
}

}  // namespace qv

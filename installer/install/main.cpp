// install: installs the product that the plug-in beside it describes, or uninstalls it.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "installer/install/CInstallWindow.h"
#include "installer/install/Unattended.h"
#include "platform/ui/MessageBox.h"

namespace {

// Printed on stdout for --help, and on stderr when no display is available.
const char kUsage[] =
    "Usage: install [uninstall|u] [--unattended]\n"
    "\n"
    "Installs the product from this folder, or with \"uninstall\" removes it again.\n"
    "  --unattended  no windows: accept the licence, install for this user into\n"
    "                ~/.local/opt with every option (or uninstall), print each step;\n"
    "                the exit status is 0 on success, 1 on failure\n"
    "  --help        this text\n"
    "Without --unattended a display is needed (run as root: for all users).\n";

}  // namespace

int main(int argc, char** argv) {
  bool uninstall = false;
  bool unattended = false;
  // Arguments are read in any order and unknown ones are ignored; --help returns as soon as it is
  // seen.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--unattended") == 0) {
      unattended = true;
    } else if (strcasecmp(argv[i], "uninstall") == 0 || strcasecmp(argv[i], "u") == 0) {
      uninstall = true;
    }
  }
  // --unattended is checked before the display, so it works on a system without one.
  if (unattended) return qv::RunUnattended(uninstall);
  if (!qv::ui::HasDisplay()) {
    std::fputs("install: no display; to install without one use --unattended\n\n", stderr);
    std::fputs(kUsage, stderr);
    return 1;
  }
  // The full argument list is passed on to the window mode.
  return qv::RunWithWindows(argc, argv, uninstall);
}

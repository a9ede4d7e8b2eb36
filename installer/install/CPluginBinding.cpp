/*
 * Loads the installer plug-in library, fetches its InstallPlugin record through the exported
 * getter, lets CInstaller check it and runs its start hook. Any failure unloads everything, so
 * IsLoaded is false afterwards. OwnExecutable reads the running program's path from /proc.
 */
#include "installer/install/CPluginBinding.h"

#include <limits.h>
#include <unistd.h>

#include "installer/install/CInstaller.h"
#include "installer/install/InstallStrings.h"
#include "platform/Messages.h"

namespace qv {

bool CPluginBinding::Load(const std::string& path, const char* caption) {
  // Every failure shows its message, then drops the plug-in pointer and closes the library before
  // returning false.
  auto fail = [&](uint32_t id) {
    Messages().Show(
        Message{id, InstallStrings().Text(id), caption, MsgButtons::Ok, MsgIcon::Error});
    Release();
    return false;
  };
  if (!m_lib.Open(path)) return fail(17);
  auto get = reinterpret_cast<InstallGetPluginFn>(m_lib.Symbol(kInstallGetPluginName));
  m_plugin = get ? get() : nullptr;
  if (!m_plugin) return fail(17);
  // CheckPlugin reports its own message, so only the release is done here.
  if (!CInstaller::CheckPlugin(*m_plugin, caption)) {
    Release();
    return false;
  }
  // A plug-in without onStart counts as started; only an explicit 0 from it refuses.
  if (m_plugin->onStart && m_plugin->onStart() == 0) return fail(18);
  return true;
}

void CPluginBinding::Release() {
  m_plugin = nullptr;
  m_lib.Close();
}

std::string OwnExecutable() {
  char buffer[PATH_MAX];
  // readlink adds no terminator, so the string is built from the n bytes it reports; a failure
  // gives an empty string.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return {};
  return std::string(buffer, size_t(n));
}

}  // namespace qv

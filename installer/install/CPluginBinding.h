// The product plug-in of a running installer: loaded from the installer's own folder,
// checked, started (OnStart) and given the installer's context.
#pragma once

#include <string>

#include "installer/InstallPlugin.h"
#include "platform/DynLib.h"

namespace qv {

class CPluginBinding {
 public:
  // The file name of the plug-in library beside the installer.
  static constexpr const char* kFileName = "installdata.so";

  // Loads `path` and runs the start-up checks, each failure reported by its message
  // (17 missing library or export, 19 data size, 18 bad list or OnStart refused).
  bool Load(const std::string& path, const char* caption);
  // Hands the context to the plug-in (after OnStart succeeded).
  void Attach(InstallContext& context) { m_plugin->context = &context; }
  InstallPlugin& Plugin() { return *m_plugin; }
  bool IsLoaded() const { return m_plugin != nullptr; }
  void Release();

 private:
  CDynLib m_lib;
  InstallPlugin* m_plugin = nullptr;
};

// The running program's own file (/proc/self/exe).
std::string OwnExecutable();

}  // namespace qv
